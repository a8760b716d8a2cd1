#include "sheet/core/sheet_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sheet/core/core_fixture.h"
#include "sheet/core/league_load.h"
#include "sheet/core/roster.h"

namespace pt::sheet {
namespace {

using testing::MakeLeague;
using testing::ReadFile;
using testing::TempDir;
using testing::ToCp437;
using testing::WriteFile;

// Glyph text with "\n" line ends as the CP437 bytes of a run.
std::string RunBytes(std::string_view glyphs) {
  std::string out;
  for (char c : ToCp437(glyphs)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The lines of a run, without their CR LF.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "the run ends with a line end";
  return lines;
}

MatchRequest Match(const std::string& team1, const std::string& lane, const std::string& team2) {
  MatchRequest match;
  match.team1 = team1;
  match.lane = lane;
  match.team2 = team2;
  return match;
}

TEST(MakeMatchSheets, TheExampleRunToTheByte) {
  const League league = MakeLeague("TUESDAY MIXED LEAGUE", {"PIN PALS"},
                                   {{"THREE", "BOWLER", "PIN PALS", "158.75"},
                                    {"DOUBLE-BARRELLED", "FORENAME", "PIN PALS", "145.25"},
                                    {"ONE", "BOWLER", "PIN PALS", "132.4"}});
  EXPECT_EQ(SheetRunText(league, Match("PIN PALS", "7", "*")),
            RunBytes(R"(                             TUESDAY MIXED LEAGUE

    LANE: 7                                               DATE: __________
    ╔════════════════════════════════════════════════════════════════════╗
    ║                              PIN PALS                              ║
    ╟───────────────────────────┬───────┬─────┬─────┬─────┬──────┬───────╢
    ║ NAME                      │  AVG  │  1  │  2  │  3  │ HCAP │ TOTAL ║
    ╠═══════════════════════════╪═══════╪═════╪═════╪═════╪══════╪═══════╣
    ║ ONE, BOWLER               │ 132.4 │     │     │     │      │       ║
    ╟───────────────────────────┼───────┼─────┼─────┼─────┼──────┼───────╢
    ║ DOUBLE-BARRELLED, FORENAM │ 145.2 │     │     │     │      │       ║
    ╟───────────────────────────┼───────┼─────┼─────┼─────┼──────┼───────╢
    ║ THREE, BOWLER             │ 158.7 │     │     │     │      │       ║
    ╠═══════════════════════════╪═══════╪═════╪═════╪═════╪══════╪═══════╣
    ║ TOTAL                     │       │     │     │     │      │       ║
    ╟───────────────────────────┼───────┼─────┼─────┼─────┼──────┼───────╢
    ║ TEAM HANDICAP             │       │     │     │     │      │       ║
    ╟───────────────────────────┼───────┼─────┼─────┼─────┼──────┼───────╢
    ║ GRAND TOTAL               │       │     │     │     │      │       ║
    ╚═══════════════════════════╧═══════╧═════╧═════╧═════╧══════╧═══════╝

                                 GAMES POINTS
                                  WON   WON
                                 ╔════╤════╗        CAPTAIN'S
                                 ║    │    ║        SIGNATURE: _______________
                                 ╚════╧════╝

)"));
}

// The lines every run keeps to: CR LF after each, no blanks at the end, at
// most 78 columns, no form feed in a file.
void ExpectCleanLines(const std::string& bytes) {
  EXPECT_EQ(bytes.find('\f'), std::string::npos);
  for (const std::string& line : Lines(bytes)) {
    EXPECT_LE(line.size(), 78u) << line;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "'" << line << "'";
  }
}

TEST(MakeMatchSheets, TwoTeamsFollowEachOtherWithTheDateOnTheFirstOnly) {
  const League league = MakeLeague("LEAGUE", {"HOME", "AWAY", "OTHER"},
                                   {{"AA", "", "HOME", "150"},
                                    {"BB", "", "AWAY", "140"},
                                    {"CC", "", "HOME", "130"},
                                    {"DD", "", "OTHER", "120"}});
  const std::string bytes = SheetRunText(league, Match("HOME", "99", "AWAY"));
  ExpectCleanLines(bytes);
  const std::vector<std::string> lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 2u + (19 + 2 * 2) + (19 + 2 * 1));
  EXPECT_EQ(lines[0], std::string(36, ' ') + "LEAGUE");
  EXPECT_EQ(lines[2], "    LANE: 99" + std::string(46, ' ') + "DATE: __________");
  EXPECT_EQ(lines[2 + 23], "    LANE: 100") << "the second sheet follows at once, undated";
  EXPECT_NE(lines[2 + 23 + 2].find("AWAY"), std::string::npos);
  EXPECT_NE(lines[2 + 23 + 6].find("BB, "), std::string::npos);
}

TEST(MakeMatchSheets, ATeamWithoutBowlersHasTwoDoubleRulesInARow) {
  const League league = MakeLeague("", {"EMPTY", "OTHER"}, {{"AA", "", "OTHER", "150"}});
  const std::vector<std::string> lines = Lines(SheetRunText(league, Match("EMPTY", "", "*")));
  ASSERT_EQ(lines.size(), 2u + 20u);
  EXPECT_EQ(lines[0], std::string(39, ' ')) << "an empty title is the blanks up to column 40";
  EXPECT_EQ(lines[2], "    LANE: ____" + std::string(44, ' ') + "DATE: __________");
  EXPECT_EQ(lines[7], lines[8]);
  EXPECT_EQ(
      lines[8],
      "    " + ToCp437("╠═══════════════════════════╪═══════╪═════╪═════╪═════╪══════╪═══════╣"));
}

// The team name is centred about column 40, a half column going to the even one.
TEST(MakeMatchSheets, TeamNamesAreCentred) {
  const struct {
    const char* name;
    std::size_t column;
  } cases[] = {{"PIN PALS", 36}, {"PIN PALS!", 36},      {"SPARE", 38},
               {"STRIKES", 36},  {"GUTTER GANG 14", 33}, {"A", 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines =
        Lines(SheetRunText(MakeLeague("", {c.name}, {}), Match(c.name, "1", "*")));
    ASSERT_GT(lines.size(), 4u);
    const std::string& row = lines[4];  // the team row
    EXPECT_EQ(row.find(c.name), c.column - 1) << row;
    EXPECT_EQ(row.size(), 74u);
  }
}

// The name cell: surname, ", " and as much of the given name as fits in 25
// columns; a surname longer than 23 characters is cut, never refused.
TEST(MakeMatchSheets, NameCells) {
  const struct {
    const char* surname;
    const char* given;
    const char* cell;
  } cases[] = {
      {"FEATHERSTONE", "WILHELMINA", "FEATHERSTONE, WILHELMINA"},
      {"TENLETTERS", "ABCDEFGHIJKLMNOPQ", "TENLETTERS, ABCDEFGHIJKLM"},
      {"PEMBERTHWAITE-OSGOODLEY", "ROSALIND", "PEMBERTHWAITE-OSGOODLEY, "},
      {"PEMBERTHWAITE-OSGOODLEYS", "ROSALIND", "PEMBERTHWAITE-OSGOODLEYS,"},
      {"KNOCKERBOTTOM-FIZZLEWHISTLE", "BARNABY", "KNOCKERBOTTOM-FIZZLEWHIST"},
      {"", "", ", "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.surname);
    const League league = MakeLeague("NAMES", {"T"}, {{c.surname, c.given, "T", "150"}});
    const std::string bytes = SheetRunText(league, Match("T", "1", "*"));
    ExpectCleanLines(bytes);
    const std::vector<std::string> lines = Lines(bytes);
    ASSERT_EQ(lines.size(), 2u + 21u);
    std::string cell = c.cell;
    cell.resize(26, ' ');  // the cell and the blank before the separator
    EXPECT_EQ(lines[8],
              ToCp437("    ║ ") + cell + ToCp437("│ 150   │     │     │     │      │       ║"));
  }
}

TEST(MakeMatchSheets, EntriesThatAreStarGetNoSheet) {
  const struct {
    const char* team1;
    const char* team2;
    std::size_t lines;
    const char* lane_line;  // the first lane line, if any
  } cases[] = {
      {"*", "*", 2, nullptr},  // a league with a team named "*": the heading alone
      {"*", "AWAY", 2 + 21, "    LANE: 6"},
      {"HOME", "*", 2 + 21, "    LANE: 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.team1) + " / " + c.team2);
    const League league =
        MakeLeague("STARS", {"HOME", "AWAY", "*"},
                   {{"AA", "", "HOME", "150"}, {"BB", "", "AWAY", "140"}, {"CC", "", "*", "1"}});
    const std::string bytes = SheetRunText(league, Match(c.team1, "5", c.team2));
    ExpectCleanLines(bytes);
    const std::vector<std::string> lines = Lines(bytes);
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines[0], std::string(37, ' ') + "STARS");
    if (c.lane_line) {
      EXPECT_EQ(lines[2], c.lane_line + std::string(47, ' ') + "DATE: __________");
    }
  }
}

// Every bowler of the demo league prints on its team's sheet, the long
// surnames and the mistyped average included, sorted or not.
TEST(MakeMatchSheets, EveryTeamOfTheDemoLeague) {
  TempDir dir;
  for (const char* name : {"DEMO.LDA", "DEMO.BDA"})
    WriteFile(name, ReadFile(std::string(PT_DEMO_DIR) + "/" + name));
  LoadResult loaded = LoadLeague(LeagueFilesNamed("DEMO"));
  ASSERT_TRUE(loaded.ok());
  const League& league = *loaded.league;
  for (const bool sort : {true, false}) {
    for (std::size_t t = 0; t < league.teams.rows(); ++t) {
      const std::string team(league.team_name(t));
      SCOPED_TRACE(team + (sort ? ", sorted" : ", file order"));
      std::size_t members = 0;
      for (std::size_t r = 0; r < league.bowlers.rows(); ++r)
        if (league.bowler(r, League::kBowlerTeam) == team) ++members;
      EXPECT_GE(members, 3u);
      MatchRequest match = Match(team, "1", "*");
      match.options.sort_by_average = sort;
      const std::string bytes = SheetRunText(league, match);
      ExpectCleanLines(bytes);
      EXPECT_EQ(Lines(bytes).size(), 2 + 19 + 2 * members);
    }
  }
}

// Control bytes of the league's texts (an escape sequence in the title, a
// line end or a form feed in a name) become blanks in the bytes of a run:
// no name adds a line, a page or a printer command.
TEST(MakeMatchSheets, ControlBytesOfTheLeagueAreBlanks) {
  const League league =
      MakeLeague("LEAGUE\x1B]0;X\x07", {"HOME"}, {{"AB\r\nCD", "E\x0C\x7F", "HOME", "150"}});
  const std::string bytes = SheetRunText(league, Match("HOME", "1", "*"));
  const std::vector<std::string> lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 2u + 21u) << "one row for the bowler, as for any other name";
  for (const std::string& line : lines)
    for (const char c : line) EXPECT_FALSE(c < 0x20 && c >= 0) << line;
  EXPECT_EQ(bytes.find('\x7F'), std::string::npos);
  EXPECT_NE(lines[0].find("LEAGUE ]0;X "), std::string::npos) << lines[0];
  EXPECT_NE(lines[8].find("AB  CD, E  "), std::string::npos) << lines[8];
}

// With the league's handicap rule each bowler row holds its handicap, right
// in the HCAP cell, and each lane line names the rule; a given date stands in
// place of the underscores, on both sheets.
TEST(MakeMatchSheets, HandicapsAndTheRuleAndTheDate) {
  const League league = MakeLeague("LEAGUE", {"HOME", "AWAY"},
                                   {{"ONE", "", "HOME", "299.9"},
                                    {"TWO", "", "HOME", "250"},
                                    {"THREE", "", "HOME", "150"},
                                    {"NEGATIVE", "", "HOME", "305"},
                                    {"NEW", "", "HOME", ""},
                                    {"AWAY", "", "AWAY", "200"}});
  MatchRequest match = Match("HOME", "7", "AWAY");
  match.handicap = HandicapRule{100, 300, std::nullopt, true};
  match.date = "2027-01-05";
  const std::string bytes = SheetRunText(league, match);
  ExpectCleanLines(bytes);
  const std::vector<std::string> lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 2u + (19 + 2 * 5) + (19 + 2 * 1));
  EXPECT_EQ(lines[2], "    LANE: 7            HANDICAP: 100% OF 300              DATE: 2027-01-05");
  const auto row = [](const char* name, const char* average, const char* handicap) {
    std::string cell = name;
    cell.resize(26, ' ');
    return ToCp437("    ║ ") + cell + ToCp437("│ ") + average + ToCp437(" │     │     │     │ ") +
           handicap + ToCp437(" │       ║");
  };
  // Lowest average first: the new bowler's is 0 and its cell stays empty.
  EXPECT_EQ(lines[8], row("NEW, ", " 0   ", "    "));
  EXPECT_EQ(lines[10], row("THREE, ", "150  ", " 150"));
  EXPECT_EQ(lines[12], row("TWO, ", "250  ", "  50"));
  EXPECT_EQ(lines[14], row("ONE, ", "299.9", "   1"));
  EXPECT_EQ(lines[16], row("NEGATIVE, ", "305  ", "  -5"));
  const std::size_t second = 2 + 19 + 2 * 5;
  EXPECT_EQ(lines[second],
            "    LANE: 8            HANDICAP: 100% OF 300              DATE: 2027-01-05");
  EXPECT_EQ(lines[second + 6], row("AWAY, ", "200  ", " 100"));
  EXPECT_EQ(lines[20],
            ToCp437("    ║ TEAM HANDICAP             │       │     │     │     │      │       ║"))
      << "the team's handicap is the captain's: who bowls is known on the night";

  // A handicap wider than its cell (of a nonsense average) is left to the captain.
  const League wide = MakeLeague("L", {"T"}, {{"WIDE", "", "T", "1400"}});
  MatchRequest lone = Match("T", "1", "*");
  lone.handicap = HandicapRule{100, 300, std::nullopt, true};
  EXPECT_EQ(Lines(SheetRunText(wide, lone))[8], row("WIDE, ", "1400 ", "    "));
}

TEST(MakeMatchSheets, TheLaneLineMakesRoomForTheRule) {
  const League league = MakeLeague("L", {"HOME", "AWAY"}, {{"AA", "", "HOME", "150"}});
  const struct {
    const char* lane;
    std::optional<int> maximum;
    const char* date;
    const char* first;
    const char* second;
    const char* cell;
  } cases[] = {
      {"", 60, "", "    LANE: ____         HANDICAP: 90% OF 220, MAX 60       DATE: __________",
       "    LANE: ____         HANDICAP: 90% OF 220, MAX 60", "│   60 │"},
      // A lane text past column 21 puts the rule two blanks after it.
      {"NORTH LANES 12", std::nullopt, "1/5",
       "    LANE: NORTH LANES 12  HANDICAP: 90% OF 220            DATE: 1/5",
       "    LANE: 1            HANDICAP: 90% OF 220               DATE: 1/5", "│   63 │"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    MatchRequest match = Match("HOME", c.lane, "AWAY");
    match.handicap = HandicapRule{90, 220, c.maximum, false};
    match.date = c.date;
    const std::vector<std::string> lines = Lines(SheetRunText(league, match));
    ASSERT_EQ(lines.size(), 2u + 21u + 20u) << "a sheet without bowlers for AWAY";
    EXPECT_EQ(lines[2], c.first);
    EXPECT_EQ(lines[2 + 21], c.second);
    EXPECT_NE(lines[8].find(ToCp437(c.cell)), std::string::npos) << lines[8];
  }
  // A date alone: no rule on the lane line, the HCAP cells empty.
  MatchRequest dated = Match("HOME", "3", "AWAY");
  dated.date = "2027-01-05";
  const std::vector<std::string> lines = Lines(SheetRunText(league, dated));
  EXPECT_EQ(lines[2], "    LANE: 3" + std::string(47, ' ') + "DATE: 2027-01-05");
  EXPECT_EQ(lines[2 + 21], "    LANE: 4" + std::string(47, ' ') + "DATE: 2027-01-05");
  EXPECT_EQ(lines[8],
            ToCp437("    ║ AA,                       │ 150   │     │     │     │      │       ║"));
}

// Each line is handed over with the part it belongs to, in the order of the
// sheet: a sink that writes somewhere else can name where a line failed.
TEST(MakeMatchSheets, LinesComeWithTheirParts) {
  struct Recorder : SheetSink {
    std::string parts;
    void line(SheetPart part, std::string_view) override {
      parts += "HLTRCrBFS"[static_cast<int>(part)];
    }
  } recorder;
  const League league =
      MakeLeague("T", {"HOME"}, {{"AA", "", "HOME", "150"}, {"BB", "", "HOME", "140"}});
  MakeMatchSheets(league, Match("HOME", "1", "*"), recorder);
  EXPECT_EQ(recorder.parts, "HHLTRCCCBrBFFFFFFFSSSSSSS");
}

}  // namespace
}  // namespace pt::sheet
