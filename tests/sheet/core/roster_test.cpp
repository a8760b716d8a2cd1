#include "sheet/core/roster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sheet/core/core_fixture.h"
#include "sheet/core/sheet_text.h"
#include "sheet/core/team_index.h"
#include "toolkit/text/numbers.h"

namespace pt::sheet {
namespace {

using testing::Bowler;
using testing::MakeLeague;
using testing::RosterOrder;

// The average as the rule cuts it (not rounded) to one decimal, each step in
// single precision; the cells below are made of this value.
float CutAverage(std::string_view average) {
  float value = text_number(average);
  value = value * 10.0f;
  value = std::floor(value);
  return value / 10.0f;
}

struct AverageCase {
  const char* average;
  const char* cut;      // not rounded
  const char* rounded;  // round_averages
  float value;          // CutAverage: the cut value either way
};

TEST(FormatAverage, CutsToOneDecimalAndRoundsOnlyWhenAsked) {
  const AverageCase cases[] = {
      {"142.66", "142.6", "143", 142.6f},
      {"150.7", "150.7", "151", 150.7f},
      {"98.5", " 98.5", " 99", 98.5f},
      {"99.94", " 99.9", " 100", 99.9f},
      {"99.5", " 99.5", " 100", 99.5f},
      {"100", "100", "100", 100.0f},
      {"9.55", " 9.5", " 10", 9.5f},
      {"", " 0", " 0", 0.0f},
      {"N/A", " 0", " 0", 0.0f},
      {"150", "150", "150", 150.0f},
      // Single precision: 142.7 is 142.69999..., times 10 rounds to 1427.
      {"142.7", "142.7", "143", 142.7f},
      {"0.7", " .7", " 1", 0.7f},
      {"1234.56", "1234.", "1235", 1234.5f},
      {"-5.25", "-5.3", "-5", -5.3f},
  };
  for (const AverageCase& c : cases) {
    for (const bool round : {false, true}) {
      SCOPED_TRACE(std::string("average '") + c.average + "', round " + (round ? "on" : "off"));
      EXPECT_EQ(FormatAverage(c.average, round), round ? c.rounded : c.cut);
      EXPECT_EQ(CutAverage(c.average), c.value);
    }
  }
}

// The cell as the rule states it, through number_text at every step.
std::string AverageCellByNumberText(std::string_view average, bool round) {
  const float value = CutAverage(average);
  std::string text = number_text(value);
  if (round) {
    float rounded = value + 0.5f;
    rounded = std::floor(rounded);
    text = number_text(rounded);
  }
  if (value >= 100.0f) return text.substr(0, 6).substr(1);
  return text.substr(0, 5);
}

// The cells are those of the rule for averages of every size and form: many
// digits, negative, tiny, huge, exponents, and the edges where the text of
// the value changes its form.
TEST(FormatAverage, IsTheRuleForAnyAverage) {
  std::vector<std::string> texts = {"0",        "-0",        "0.04",      "-0.04",   "99.95",
                                    "99.99999", "100",       "999999.9",  "99999.9", "100000",
                                    "1000000",  "123456.78", "-99999.95", "1E7",     "1E-7",
                                    "3.4E38",   "1E39",      "-1E39",     ".05",     "9.999999"};
  std::mt19937 random(1224);
  for (int i = 0; i < 200000; ++i) {
    const int digits = static_cast<int>(random() % 8);
    std::string text = (random() % 5 == 0) ? "-" : "";
    text += std::to_string(random() % 1000000);
    if (digits > 0) {
      text += '.';
      for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    for (const bool round : {false, true}) {
      ASSERT_EQ(FormatAverage(text, round), AverageCellByNumberText(text, round))
          << "average '" << text << "', round " << round;
    }
  }
}

// The selection the sheet order is defined by: each row of the sheet is the
// free bowler of the team with the lowest average, a later row winning on
// equal values, found by a scan of the whole table from the top. Sorting
// off: the first free bowler of the team. The scan starts from a value no
// average reaches, so every bowler is printed.
std::vector<std::size_t> SelectionOrder(const League& league, const std::string& team, bool sort) {
  const std::size_t rows = league.bowlers.rows();
  std::vector<bool> taken(rows, false);
  std::vector<std::size_t> order;
  for (;;) {
    std::size_t next = rows;  // none
    float lowest = std::numeric_limits<float>::infinity();
    for (std::size_t r = 0; r < rows; ++r) {
      if (taken[r]) continue;
      if (league.bowler(r, League::kBowlerTeam) != team) {
        taken[r] = true;
        continue;
      }
      if (!sort) {
        next = r;
        break;
      }
      const float average = text_number(league.bowler(r, League::kBowlerAverage));
      if (average <= lowest) {
        next = r;
        lowest = average;
      }
    }
    if (next == rows) return order;
    taken[next] = true;
    order.push_back(next);
  }
}

// Rows 0-11; the sheets below are for team "X".
const std::vector<Bowler> kLeague = {
    {"A", "", "X", "150"},     // 0
    {"B", "", "Y", "100"},     // 1  another team
    {"C", "", "X", "120"},     // 2
    {"D", "", "X", "135"},     // 3  ties with row 8
    {"E", "", "X", ""},        // 4  no average: valued 0
    {"F", "", "Y", "90"},      // 5
    {"G", "", "X", "1000.5"},  // 6  a mistyped average: printed last
    {"H", "", "x", "50"},      // 7  differs only in case
    {"I", "", "X", "135.0"},   // 8
    {"J", "", "X ", "60"},     // 9  differs by a blank
    {"K", "", "X", "128.99"},  // 10
    {"L", "", "X", "128.9"},   // 11 shows as 128.9 like row 10, but is lower
};

std::vector<std::string> Surnames(const League& league, const std::vector<std::size_t>& rows) {
  std::vector<std::string> names;
  for (std::size_t r : rows) names.emplace_back(league.bowler(r, League::kSurname));
  return names;
}

TEST(RosterOrder, OrderOfTheSheet) {
  const League league = MakeLeague("", {"X", "Y"}, kLeague);
  const struct {
    const char* team;
    bool sort;
    std::vector<std::string> order;
  } cases[] = {
      {"X", true, {"E", "C", "L", "K", "I", "D", "A", "G"}},
      {"X", false, {"A", "C", "D", "E", "G", "I", "K", "L"}},
      {"Y", true, {"F", "B"}},
      {"Y", false, {"B", "F"}},
      {"x", true, {"H"}},
      {"Z", true, {}},
      {"Z", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("team '") + c.team + "', sort " + (c.sort ? "on" : "off"));
    EXPECT_EQ(Surnames(league, RosterOrder(league, c.team, c.sort)), c.order);
  }
}

// A bowler row of the sheet: the bowler record and its "AVG" cell.
struct RosterRow {
  std::size_t row;
  std::string average;
};

// The team's rows in the order of its sheet with their average cells.
std::vector<RosterRow> TeamRoster(const League& league, std::string_view team, bool sort_by_average,
                                  bool round_averages) {
  std::vector<RosterRow> roster;
  for (const std::size_t r : RosterOrder(league, team, sort_by_average))
    roster.push_back({r, FormatAverage(league.bowler(r, League::kBowlerAverage), round_averages)});
  return roster;
}

TEST(TeamRoster, EachRowCarriesItsAverageCell) {
  const League league = MakeLeague("", {"X"}, kLeague);
  const std::vector<RosterRow> roster = TeamRoster(league, "X", true, false);
  ASSERT_EQ(roster.size(), 8u);
  EXPECT_EQ(roster.front().row, 4u);
  EXPECT_EQ(roster.front().average, " 0");
  EXPECT_EQ(roster[2].average, "128.9");
  EXPECT_EQ(roster.back().average, "1000.");
  EXPECT_EQ(TeamRoster(league, "X", true, true)[2].average, "129");
}

// The sorted order is the selection's for any table: random teams,
// averages written in many ways (equal values in other forms, empty, not a
// number, above 999, negative), rows of other teams in between. The index
// of a many-match run gives the same rows, orders and sheets.
TEST(RosterOrder, IsTheSelectionOrderOnRandomTables) {
  const std::vector<std::string> averages = {
      "150",  "150.0", "150.00", " 150",   "149.99", "",     "N/A", "abc",  "0",       "-3",
      "1500", "999",   "999.0",  "999.01", "1E3",    "1e39", ".5",  "0.50", "100.049", "100.05"};
  const std::vector<std::string> teams = {"A", "B", "C", "A "};
  std::mt19937 random(20261224);
  for (int table = 0; table < 400; ++table) {
    std::vector<Bowler> bowlers;
    const int rows = static_cast<int>(random() % 60);
    for (int r = 0; r < rows; ++r) {
      std::string average;
      if (random() % 3 == 0) {
        average = averages[random() % averages.size()];
      } else {
        average = std::to_string(50 + random() % 200) + "." + std::to_string(random() % 100);
      }
      bowlers.push_back({"S" + std::to_string(r), "", teams[random() % teams.size()], average});
    }
    const League league = MakeLeague("", teams, bowlers);
    const TeamRowIndex index(league);
    for (const std::string& team : teams) {
      for (const bool sort : {true, false}) {
        SCOPED_TRACE("table " + std::to_string(table) + ", team '" + team + "'");
        const std::vector<std::size_t> selection = SelectionOrder(league, team, sort);
        ASSERT_EQ(RosterOrder(league, team, sort), selection);
        ASSERT_EQ(RosterOrder(league, team, sort, &index), selection) << "indexed";
      }
    }
    MatchRequest match;
    match.team1 = "A";
    match.team2 = "A ";
    match.lane = "1";
    match.options.sort_by_average = table % 2 == 0;
    ASSERT_EQ(SheetRunText(league, match, &index), SheetRunText(league, match))
        << "table " << table;
  }
}

// An index of a night's teams gives each of them the rows the whole index
// gives, and a team outside the night none.
TEST(RosterOrder, ANightsIndexHoldsItsTeamsAlone) {
  const std::vector<std::string> teams = {"A", "B", "A ", "C"};
  std::vector<Bowler> bowlers;
  for (int r = 0; r < 40; ++r)
    bowlers.push_back({"S" + std::to_string(r), "", teams[(r * 7) % 4], std::to_string(100 + r)});
  const League league = MakeLeague("", teams, bowlers);
  const TeamRowIndex whole(league);
  const std::vector<std::string> night = {"A ", "C"};
  const TeamRowIndex of_night(league, night);
  for (const std::string& team : teams) {
    SCOPED_TRACE("'" + team + "'");
    const bool plays = team == "A " || team == "C";
    EXPECT_EQ(of_night.rows_of(team), plays ? whole.rows_of(team) : std::vector<std::size_t>{});
    if (plays) {
      EXPECT_EQ(RosterOrder(league, team, true, &of_night), SelectionOrder(league, team, true));
    }
  }
}

// A team of thousands is sorted another way than a small one: its order is
// still the lowest value first and of equal values the later row, with
// negative values, -0 beside 0, and rows of another team in between.
TEST(RosterOrder, ALargeTeamIsInTheSheetsOrder) {
  const std::vector<std::string> averages = {"-0", "0", "", "-3", "-3.5", "1e39", "150", "150.0"};
  std::mt19937 random(20270103);
  std::vector<Bowler> bowlers;
  for (int r = 0; r < 20000; ++r) {
    const std::string average =
        random() % 4 == 0 ? averages[random() % averages.size()]
                          : std::to_string(random() % 3000) + "." + std::to_string(random() % 10);
    bowlers.push_back({"S" + std::to_string(r), "", r % 3 == 0 ? "B" : "A", average});
  }
  const League league = MakeLeague("", {"A", "B"}, bowlers);
  std::vector<std::size_t> expected;
  for (std::size_t r = 0; r < league.bowlers.rows(); ++r)
    if (league.bowler(r, League::kBowlerTeam) == "A") expected.push_back(r);
  const auto value = [&league](std::size_t r) {
    return text_number(league.bowler(r, League::kBowlerAverage));
  };
  std::sort(expected.begin(), expected.end(), [&value](std::size_t a, std::size_t b) {
    return value(a) != value(b) ? value(a) < value(b) : a > b;
  });
  EXPECT_EQ(RosterOrder(league, "A", true), expected);
}

// A match's two teams from one pass: each team's rows, averages and order
// are those MembersOf gives it alone, whether the teams differ, are one team
// twice, differ only in case, or one has no bowlers.
TEST(MatchMembers, EachTeamIsAsItIsAlone) {
  const League league = MakeLeague("", {"X", "Y"}, kLeague);
  const std::pair<const char*, const char*> pairs[] = {{"X", "Y"}, {"Y", "X"}, {"X", "X"},
                                                       {"X", "x"}, {"Z", "Y"}, {"X ", "Z"}};
  for (const auto& [team1, team2] : pairs) {
    for (const bool sort : {true, false}) {
      SCOPED_TRACE(std::string("'") + team1 + "' and '" + team2 + "', sort " +
                   (sort ? "on" : "off"));
      const MatchMembers both = MembersOfBoth(league, team1, team2, sort);
      for (const auto& [team, got] :
           {std::pair{team1, &both.team1}, std::pair{team2, &both.team2}}) {
        const TeamMembers alone = MembersOf(league, team, sort);
        EXPECT_EQ(got->rows, alone.rows) << team;
        EXPECT_EQ(got->averages, alone.averages) << team;
        EXPECT_EQ(got->sheet_order, alone.sheet_order) << team;
      }
    }
  }
}

// A team is found by its exact name; the first record of a name is the one.
TEST(TeamIndexExact, GivesTheTeamRecordOfTheExactName) {
  const League league = MakeLeague("", {"PIN PALS", "ALLEY CATS", "PIN PALS", ""}, {});
  const struct {
    const char* name;
    std::optional<std::size_t> row;
  } cases[] = {
      {"PIN PALS", 0},
      {"ALLEY CATS", 1},
      {"", 3},
      {"pin pals", std::nullopt},
      {"PIN PALS ", std::nullopt},
      {"PIN", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TeamIndex(league).find_exact(c.name), c.row);
  }
}

}  // namespace
}  // namespace pt::sheet
