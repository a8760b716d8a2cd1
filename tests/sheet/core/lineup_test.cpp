// A team's lineup on its sheet: the vacancy and substitute rows after the
// bowlers, the team handicap, the number of games and the week.
#include "sheet/core/lineup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/core/core_fixture.h"
#include "sheet/core/sheet_layout.h"
#include "sheet/core/sheet_text.h"

namespace pt::sheet {
namespace {

using testing::Bowler;
using testing::MakeLeague;
using testing::ToCp437;

// The lines of a run as the sink gets them, each with its part.
struct Recorder : SheetSink {
  // Lines are kept in order of arrival across both sheets of a match, so the first entry of a part
  // belongs to the first sheet and the last entry to the last one.
  std::vector<std::pair<SheetPart, std::string>> lines;
  void line(SheetPart part, std::string_view text) override {
    // The view is copied into a string because the tests read the lines after the run has ended.
    lines.emplace_back(part, std::string(text));
  }
  std::vector<std::string> of(SheetPart part) const {
    std::vector<std::string> found;
    for (const auto& [p, text] : lines)
      if (p == part) found.push_back(text);
    return found;
  }
};

// The cells of a row of the box, each without its blanks: "║ A, B │ 150 │"
// gives {"A, B", "150", ...}.
std::vector<std::string> Cells(const std::string& line) {
  // In CP437 a box character is one byte, so a single char finds the sides, and byte positions are
  // also column positions.
  const char side = ToCp437("│")[0];
  const std::size_t left = line.find(ToCp437("║")[0]);
  const std::size_t right = line.rfind(ToCp437("║")[0]);
  std::vector<std::string> cells;
  if (left == right) return cells;  // a rule or a border
  std::string cell;
  // The loop includes the right side itself, so the last cell, which no inner separator closes, is
  // stored there too.
  for (std::size_t i = left + 1; i <= right; ++i) {
    if (i == right || line[i] == side) {
      // A cell of blanks alone becomes an empty string but still counts, which keeps every later
      // cell at its column's index.
      const std::size_t first = cell.find_first_not_of(' ');
      cells.push_back(first == std::string::npos
                          ? ""
                          : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  return cells;
}

// "NAME|AVG|HCAP" of each row of the team's sheet, in order.
std::vector<std::string> RowsOf(const std::vector<std::string>& bowler_rows) {
  std::vector<std::string> rows;
  for (const std::string& line : bowler_rows) {
    const std::vector<std::string> cells = Cells(line);
    // The handicap is counted from the end, one before the total, because the number of game
    // columns in between depends on the layout. The line must have both sides of the box, or there
    // are no cells to index.
    rows.push_back(cells[0] + "|" + cells[1] + "|" + cells[cells.size() - 2]);
  }
  return rows;
}

Recorder Sheets(const League& league, const MatchRequest& match) {
  Recorder recorder;
  MakeMatchSheets(league, match, recorder);
  return recorder;
}

// 90 percent of what an average lacks to 220, without a maximum or negative handicaps: 150 gives
// 0.9 * 70 = 63, 180 gives 36, and a vacancy at 120 gives 90.
const HandicapRule kRule{90, 220, std::nullopt, false};

TEST(LineupRows, VacanciesAndSubstitutesFollowTheBowlers) {
  // The higher average comes first, so sorting, which puts the lowest on top, has to swap the two
  // and differs visibly from file order.
  const std::vector<Bowler> two = {{"HIGH", "A", "T", "180"}, {"LOW", "B", "T", "150"}};
  const std::vector<Bowler> four = {
      {"P", "", "T", "150"}, {"Q", "", "T", "160"}, {"R", "", "T", "170"}, {"S", "", "T", "140"}};
  const struct {
    const char* what;
    std::vector<Bowler> bowlers;
    // Strength, vacancy score and substitutes: {4, 120, 1} with two bowlers adds two VACANT rows
    // and then one blank row.
    std::optional<Lineup> lineup;
    std::optional<HandicapRule> rule;
    bool sorted;
    // In the form RowsOf gives: "||" is a substitute's row with name, average and handicap empty,
    // "VACANT||" a vacancy without a score.
    std::vector<std::string> rows;
  } cases[] = {
      {"short, sorted, a vacancy score, a rule and a substitute",
       two,
       Lineup{4, 120, 1},
       kRule,
       true,
       {"LOW, B|150|63", "HIGH, A|180|36", "VACANT|120|90", "VACANT|120|90", "||"}},
      {"short, in file order: the vacancies still last",
       two,
       Lineup{3, 120, 0},
       kRule,
       false,
       {"HIGH, A|180|36", "LOW, B|150|63", "VACANT|120|90"}},
      {"short without a vacancy score: its cells empty",
       two,
       Lineup{3, std::nullopt, 0},
       kRule,
       true,
       {"LOW, B|150|63", "HIGH, A|180|36", "VACANT||"}},
      {"short without a rule: no handicap",
       two,
       Lineup{3, 120, 0},
       std::nullopt,
       true,
       {"LOW, B|150|", "HIGH, A|180|", "VACANT|120|"}},
      {"exact, with substitutes",
       two,
       Lineup{2, 120, 2},
       kRule,
       true,
       {"LOW, B|150|63", "HIGH, A|180|36", "||", "||"}},
      {"long: no vacancy",
       four,
       Lineup{3, 120, 1},
       std::nullopt,
       true,
       {"S,|140|", "P,|150|", "Q,|160|", "R,|170|", "||"}},
      {"no lineup: the bowlers alone",
       two,
       std::nullopt,
       kRule,
       true,
       {"LOW, B|150|63", "HIGH, A|180|36"}},
      {"no bowlers at all", {}, Lineup{2, 200, 0}, kRule, true, {"VACANT|200|18", "VACANT|200|18"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MatchRequest match;
    // Only one team is named, so the rows counted below come from a single sheet.
    match.team1 = "T";
    match.lineup = c.lineup;
    match.handicap = c.rule;
    match.options.sort_by_average = c.sorted;
    const Recorder run = Sheets(MakeLeague("L", {"T"}, c.bowlers), match);
    const std::vector<std::string> rows = run.of(SheetPart::BowlerRow);
    EXPECT_EQ(RowsOf(rows), c.rows);
    // Vacancies and substitutes are ruled off like bowlers: five rows need four rules.
    EXPECT_EQ(run.of(SheetPart::BowlerRule).size(), rows.size() - 1) << "a rule between rows";
    for (const std::string& row : rows)
      EXPECT_EQ(row.size(), run.of(SheetPart::TopBorder)[0].size()) << "every row closes the box";
  }
}

// The TEAM HANDICAP row's game cells and TOTAL, as "g1 g2 g3 | total".
std::string TeamHandicapCells(const Recorder& run) {
  for (const std::string& line : run.of(SheetPart::Foot)) {
    const std::vector<std::string> cells = Cells(line);
    // Emptiness is tested first, since a rule or border gives no cells and cells[0] would not
    // exist.
    if (cells.empty() || cells[0] != "TEAM HANDICAP") continue;
    std::string text;
    // Skips the name and average in front and stops before the last two cells. An empty cell still
    // adds its blank, so three empty games and an empty total read "   | ".
    for (std::size_t c = 2; c + 2 < cells.size(); ++c) text += cells[c] + " ";
    return text + "| " + cells.back();
  }
  // This matches no expected value, so a missing row fails with a readable message.
  return "no TEAM HANDICAP row";
}

TEST(TeamHandicap, TheSumOfAWholeLineupInEachGameAndTheTotal) {
  const std::vector<Bowler> three = {
      {"A", "", "T", "150"}, {"B", "", "T", "180"}, {"C", "", "T", "200"}};
  // These two carry 63 and 36; a vacancy at 120 adds 90, making 189 a game and 567 over three.
  const std::vector<Bowler> two(three.begin(), three.begin() + 2);
  std::vector<Bowler> with_new = two;
  // The team is at full strength, but this empty average yields no handicap, so the expected sum
  // is left blank rather than partial.
  with_new.push_back({"NEW", "", "T", ""});
  std::vector<Bowler> four = three;
  four.push_back({"D", "", "T", "190"});
  const std::vector<Bowler> strong = {
      {"A", "", "T", "150"}, {"B", "", "T", "250"}, {"C", "", "T", "210"}};
  const std::vector<Bowler> ten(10, Bowler{"X", "", "T", "100"});
  // The maximum limits each handicap before the sum: 63 and the vacancy's 90 become 40, 36 stays,
  // together 116.
  const HandicapRule capped{90, 220, 40, false};
  // With negative handicaps allowed, 150, 250 and 210 against 200 give 50 - 50 - 10 = -10 a game.
  const HandicapRule negative{100, 200, std::nullopt, true};
  // An average of 100 gives 200, so ten bowlers make 2000 a game. That leaves the game cells
  // empty, while the total still shows 6000.
  const HandicapRule full{100, 300, std::nullopt, false};
  const struct {
    const char* what;
    std::vector<Bowler> bowlers;
    Lineup lineup;
    std::optional<HandicapRule> rule;
    int games;
    const char* cells;
  } cases[] = {
      {"exact strength", three, {3, 120, 0}, kRule, 3, "117 117 117 | 351"},
      {"one short, the vacancy's handicap counts", two, {3, 120, 0}, kRule, 3, "189 189 189 | 567"},
      {"one short without a vacancy score", two, {3, std::nullopt, 0}, kRule, 3, "   | "},
      {"one over", four, {3, 120, 0}, kRule, 3, "   | "},
      {"a bowler without an average carries none", with_new, {3, 120, 0}, kRule, 3, "   | "},
      {"the rule's maximum", two, {3, 120, 0}, capped, 3, "116 116 116 | 348"},
      {"negative handicaps", strong, {3, 120, 0}, negative, 3, "-10 -10 -10 | -30"},
      {"no rule: the captain's", three, {3, 120, 0}, std::nullopt, 3, "   | "},
      {"four games", three, {3, 120, 0}, kRule, 4, "117 117 117 117 | 468"},
      {"one game", three, {3, 120, 0}, kRule, 1, "117 | 117"},
      {"a sum wider than a game's cell", ten, {10, 120, 0}, full, 3, "   | 6000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MatchRequest match;
    match.team1 = "T";
    match.lineup = c.lineup;
    match.handicap = c.rule;
    // The layout sets both the game columns and the factor of the total: 117 a game gives 468 over
    // four games.
    match.layout = LayoutOfGames(c.games);
    EXPECT_EQ(TeamHandicapCells(Sheets(MakeLeague("L", {"T"}, c.bowlers), match)), c.cells);
  }
}

// The longest rule, the widest lane and the week: for every number of games
// the lane line stays one line within the page, the box is closed and the
// team's name stands in the middle of it.
TEST(SheetGames, EveryNumberOfGamesFitsThePage) {
  const League league = MakeLeague("L", {"HOME", "AWAY"}, {{"AA", "B", "HOME", "150"}});
  for (int games = 1; games <= 4; ++games) {
    SCOPED_TRACE(games);
    MatchRequest match;
    match.team1 = "HOME";
    match.team2 = "AWAY";
    match.lane = "99";
    // This rule's text takes 30 columns, which brings the lane line expected below to exactly 80.
    match.handicap = HandicapRule{100, 300, 300, true};
    match.week = 99;
    match.date = "2027-01-05";
    match.layout = LayoutOfGames(games);
    const Recorder run = Sheets(league, match);
    const std::vector<std::string> lanes = run.of(SheetPart::LaneLine);
    ASSERT_EQ(lanes.size(), 2u) << "one lane line a sheet";
    // Past a long rule the week and the date move right, to page column 80.
    EXPECT_EQ(lanes[0],
              "    LANE: 99           HANDICAP: 100% OF 300, MAX 300  WEEK 99  DATE: 2027-01-05");
    for (const auto& [part, line] : run.lines) EXPECT_LE(line.size(), 80u) << line;
    const std::string bottom = ToCp437("╚");
    // The box starts after a margin of four blanks, so index 4 of the last foot line must be the
    // lower left corner.
    EXPECT_EQ(run.of(SheetPart::Foot).back().substr(4, 1), bottom);
    const std::string team = run.of(SheetPart::TeamRow)[0];
    const std::size_t first = team.find("HOME");
    // Index 4 holds the left side and the last byte the right side; the space between them runs
    // from 5 to size - 2.
    const std::size_t inside_left = 5;
    const std::size_t inside_right = team.size() - 2;
    // Signed values let the difference below go negative; unsigned ones would wrap to a huge
    // number.
    const auto before = static_cast<long>(first - inside_left);
    const auto after = static_cast<long>(inside_right - (first + 4 - 1));
    // An odd number of blanks cannot be split evenly, so one column of difference is allowed.
    EXPECT_LE(std::abs(before - after), 1) << team;
  }
}

TEST(SheetWeek, WeekStandsBeforeTheDateOnBothSheets) {
  const League league = MakeLeague("L", {"HOME", "AWAY"}, {{"AA", "B", "HOME", "150"}});
  // The blanks fill the line to 74 columns: 11 for the lane, 39 blanks, 6 for "WEEK 7", 2 blanks
  // and 16 for the date. A second week digit costs one blank.
  const struct {
    std::optional<int> week;
    // An empty date prints as underscores to fill in on the first sheet only; the second ends
    // after its week or lane, without trailing blanks.
    const char* date;
    std::string first;
    std::string second;
  } cases[] = {
      // The date field ends at the box's right side, column 74; the week two before it.
      {7, "2027-01-05", "    LANE: 3" + std::string(39, ' ') + "WEEK 7  DATE: 2027-01-05",
       "    LANE: 4" + std::string(39, ' ') + "WEEK 7  DATE: 2027-01-05"},
      {12, "", "    LANE: 3" + std::string(38, ' ') + "WEEK 12  DATE: __________",
       "    LANE: 4" + std::string(38, ' ') + "WEEK 12"},
      {std::nullopt, "", "    LANE: 3" + std::string(47, ' ') + "DATE: __________", "    LANE: 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    MatchRequest match;
    match.team1 = "HOME";
    match.team2 = "AWAY";
    // Only the first lane is given; the second sheet is expected to carry the next one, 4.
    match.lane = "3";
    match.week = c.week;
    match.date = c.date;
    const std::vector<std::string> lanes = Sheets(league, match).of(SheetPart::LaneLine);
    // An ASSERT, because lanes[1] must not be read from a shorter vector.
    ASSERT_EQ(lanes.size(), 2u);
    EXPECT_EQ(lanes[0], c.first);
    EXPECT_EQ(lanes[1], c.second);
  }
}

}  // namespace
}  // namespace pt::sheet
