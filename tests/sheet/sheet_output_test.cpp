#include "sheet/sheet_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sheet/league_files.h"
#include "sheet_fixture.h"
#include "toolkit/numbers.h"
#include "toolkit/state_loop.h"

namespace pt::sheet {
namespace {

using testing::Bowler;
using testing::PutBowlers;
using testing::ReadFile;
using testing::RecordingPrinter;
using testing::SheetHarness;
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

// The match setup's hand-over: channel 1 open on the output, TrapMode 2, F1 on.
void OpenOutput(SheetHarness& h, int device, const std::string& name) {
  h.p.OutputDevice = device;
  h.p.OutputName = name;
  if (device == 3) h.con.clear_screen();
  h.con.open_channel(name, 1, ChannelMode::Output, Loc::OutputOpen);
  h.p.tk.ErrorCode = 0;
  h.p.tk.TrapMode = 2;
  h.con.key_trap_on(1);
}

void Match(SheetProgram& p, const std::string& team1, const std::string& lane1,
           const std::string& team2, const std::string& lane2) {
  p.MatchTeam = {"", team1, team2};
  p.MatchLane = {"", lane1, lane2};
}

// A run to "X.CAP" in the current directory; returns the file's bytes.
std::string FileRun(SheetHarness& h) {
  OpenOutput(h, 2, "X.CAP");
  h.p.EjectPage = "N";
  EXPECT_EQ(WriteMatchSheets(h.p), SheetState::ExitMenu);
  EXPECT_FALSE(h.con.channel_open(1));
  return ReadFile("X.CAP");
}

TEST(WriteMatchSheets, TheExampleRunToTheByte) {
  TempDir dir;
  SheetHarness h;
  h.p.LeagueTitle = "TUESDAY MIXED LEAGUE";
  PutBowlers(h.p, {{"THREE", "BOWLER", "PIN PALS", "158.75"},
                   {"DOUBLE-BARRELLED", "FORENAME", "PIN PALS", "145.25"},
                   {"ONE", "BOWLER", "PIN PALS", "132.4"}});
  Match(h.p, "PIN PALS", "7", "*", "");
  h.p.SortByAverage = "Y";
  h.p.RoundAverages = "N";
  EXPECT_EQ(FileRun(h), RunBytes(R"(                             TUESDAY MIXED LEAGUE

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

TEST(WriteMatchSheets, TwoTeamsFollowEachOtherWithTheDateOnTheFirstOnly) {
  TempDir dir;
  SheetHarness h;
  h.p.LeagueTitle = "LEAGUE";
  PutBowlers(h.p, {{"AA", "", "HOME", "150"},
                   {"BB", "", "AWAY", "140"},
                   {"CC", "", "HOME", "130"},
                   {"DD", "", "OTHER", "120"}});
  Match(h.p, "HOME", "99", "AWAY", "100");
  const std::string bytes = FileRun(h);
  ExpectCleanLines(bytes);
  const std::vector<std::string> lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 2u + (19 + 2 * 2) + (19 + 2 * 1));
  EXPECT_EQ(lines[0], std::string(36, ' ') + "LEAGUE");
  EXPECT_EQ(lines[2], "    LANE: 99" + std::string(46, ' ') + "DATE: __________");
  EXPECT_EQ(lines[2 + 23], "    LANE: 100") << "the second sheet follows at once, undated";
  EXPECT_NE(lines[2 + 23 + 2].find("AWAY"), std::string::npos);
  EXPECT_NE(lines[2 + 23 + 6].find("BB, "), std::string::npos);
}

TEST(WriteMatchSheets, ATeamWithoutBowlersHasTwoDoubleRulesInARow) {
  TempDir dir;
  SheetHarness h;
  PutBowlers(h.p, {{"AA", "", "OTHER", "150"}});
  Match(h.p, "EMPTY", "____", "*", "");
  const std::vector<std::string> lines = Lines(FileRun(h));
  ASSERT_EQ(lines.size(), 2u + 20u);
  EXPECT_EQ(lines[0], std::string(39, ' ')) << "an empty title is the blanks up to column 40";
  EXPECT_EQ(lines[2], "    LANE: ____" + std::string(44, ' ') + "DATE: __________");
  EXPECT_EQ(lines[7], lines[8]);
  EXPECT_EQ(
      lines[8],
      "    " + ToCp437("╠═══════════════════════════╪═══════╪═════╪═════╪═════╪══════╪═══════╣"));
}

// The team name is centred about column 40, a half column going to the even one.
TEST(WriteMatchSheets, TeamNamesAreCentred) {
  const struct {
    const char* name;
    std::size_t column;
  } cases[] = {{"PIN PALS", 36}, {"PIN PALS!", 36},      {"SPARE", 38},
               {"STRIKES", 36},  {"GUTTER GANG 14", 33}, {"A", 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SheetHarness h;
    Match(h.p, c.name, "1", "*", "");
    const std::vector<std::string> lines = Lines(FileRun(h));
    ASSERT_GT(lines.size(), 4u);
    const std::string& row = lines[4];  // the team row
    EXPECT_EQ(row.find(c.name), c.column - 1) << row;
    EXPECT_EQ(row.size(), 74u);
  }
}

// The name cell: surname, ", " and as much of the given name as fits in 25
// columns; a surname longer than 23 characters is cut, never refused.
TEST(WriteMatchSheets, NameCells) {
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
    TempDir dir;
    SheetHarness h;
    h.p.LeagueTitle = "NAMES";
    PutBowlers(h.p, {{c.surname, c.given, "T", "150"}});
    Match(h.p, "T", "1", "*", "");
    const std::string bytes = FileRun(h);
    ExpectCleanLines(bytes);
    const std::vector<std::string> lines = Lines(bytes);
    ASSERT_EQ(lines.size(), 2u + 21u);
    std::string cell = c.cell;
    cell.resize(26, ' ');  // the cell and the blank before the separator
    EXPECT_EQ(lines[8],
              ToCp437("    ║ ") + cell + ToCp437("│ 150   │     │     │     │      │       ║"));
  }
}

TEST(WriteMatchSheets, EntriesThatAreStarGetNoSheet) {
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
    TempDir dir;
    SheetHarness h;
    h.p.LeagueTitle = "STARS";
    PutBowlers(h.p, {{"AA", "", "HOME", "150"}, {"BB", "", "AWAY", "140"}, {"CC", "", "*", "1"}});
    Match(h.p, c.team1, "5", c.team2, "6");
    const std::string bytes = FileRun(h);
    ExpectCleanLines(bytes);
    const std::vector<std::string> lines = Lines(bytes);
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines[0], std::string(37, ' ') + "STARS");
    if (c.lane_line) {
      EXPECT_EQ(lines[2], c.lane_line + std::string(47, ' ') + "DATE: __________");
    }
  }
}

// One form feed at the very end, and only when EjectPage is exactly "Y";
// otherwise the printer gets the bytes a file gets.
TEST(WriteMatchSheets, ThePrinterGetsOneFormFeedAtTheEnd) {
  auto match = [](SheetProgram& p) {
    p.LeagueTitle = "PRINTED";
    PutBowlers(p, {{"AA", "", "HOME", "150"}, {"BB", "", "AWAY", "140"}});
    Match(p, "HOME", "3", "AWAY", "4");
  };
  std::string file_bytes;
  {
    TempDir dir;
    SheetHarness h;
    match(h.p);
    file_bytes = FileRun(h);
  }
  for (const char* eject : {"Y", "N", "y", ""}) {
    SCOPED_TRACE(std::string("EjectPage '") + eject + "'");
    RecordingPrinter printer;
    SheetHarness h("", &printer);
    match(h.p);
    OpenOutput(h, 1, "LPT1:");
    h.p.EjectPage = eject;
    EXPECT_EQ(WriteMatchSheets(h.p), SheetState::ExitMenu);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_TRUE(printer.jobs[0].closed);
    EXPECT_EQ(printer.jobs[0].bytes, file_bytes + (std::string(eject) == "Y" ? "\f" : ""));
    EXPECT_FALSE(h.con.trap_is_on(1)) << "the pause key is off after the run";
  }
}

TEST(WriteMatchSheets, AScreenRunScrollsBySheetAndIsClearedAtTheEnd) {
  SheetHarness h;
  h.p.LeagueTitle = "ON SCREEN";
  PutBowlers(h.p, {{"AA", "", "HOME", "150"}, {"BB", "", "HOME", "140"}});
  Match(h.p, "HOME", "3", "*", "");
  OpenOutput(h, 3, "SCRN:");
  h.p.EjectPage = "N";
  h.p.DatePending = TRUE;
  WriteCaptainSheet(h.p, 1);
  // 23 lines from row 1, each ended: the cursor waits on row 24.
  EXPECT_EQ(h.con.grid().cursor_row(), 24);
  EXPECT_EQ(testing::ScreenRow(h.con, 7), "    ║ BB, " + std::string(22, ' ') +
                                              "│ 140   │     │     │     │      │       ║      ");
  EXPECT_EQ(testing::ScreenRow(h.con, 21),
            std::string(33, ' ') + "║    │    ║        " + "SIGNATURE: _______________  ");
  EXPECT_EQ(testing::ScreenRow(h.con, 22),
            std::string(33, ' ') + "╚════╧════╝" + std::string(36, ' '));

  EXPECT_EQ(FinishOutput(h.p), SheetState::ExitMenu);
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(testing::ScreenRow(h.con, row), std::string(80, ' '));
  EXPECT_FALSE(h.con.channel_open(1));
  EXPECT_FALSE(h.con.trap_is_on(1));
}

// A failure while writing is reported ("... - PRESS RETURN") and the run is
// left for the match setup; nothing more is written after the failing step.
TEST(WriteMatchSheets, AFailureInTheMiddleReportsAndGoesBackToTheSetup) {
  const struct {
    const char* what;
    int device;
    const char* name;
    Loc fail_at;  // by the console's fault seam; None: the printer fails instead
    int code;
    const char* message;
  } cases[] = {
      {"printer out of paper", 1, "LPT1:", Loc::None, 27, "PRINTER FAULT - PRESS RETURN"},
      {"disk full at a bowler row", 2, "X.CAP", Loc::SheetBowlerRow, 61,
       "DISK FULL - PRESS RETURN"},
      {"screen fault in the foot", 3, "SCRN:", Loc::SheetFoot, 25, "DEVICE FAULT - PRESS RETURN"},
      {"an uncommon code", 2, "X.CAP", Loc::SheetSignature, 70,
       "ERROR 70 @ LINE  138 - PRESS RETURN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    auto run = [&](SheetHarness& h, FaultPlan& plan) {
      h.con.set_fault_plan(&plan);
      h.p.LeagueTitle = "FAULTY";
      PutBowlers(h.p, {{"AA", "", "HOME", "150"}, {"BB", "", "HOME", "140"}});
      Match(h.p, "HOME", "3", "HOME", "4");
      OpenOutput(h, c.device, c.name);
      h.p.EjectPage = "N";
      return WriteMatchSheets(h.p);
    };
    FaultPlan dry;
    RecordingPrinter good;
    SheetHarness dry_run("", &good);
    ASSERT_EQ(run(dry_run, dry), SheetState::ExitMenu);

    FaultPlan plan;
    plan.code = c.code;
    RecordingPrinter printer;
    if (c.fail_at == Loc::None) {
      printer.fail_write_at = 40;
      printer.fail_code = c.code;
    } else {
      plan.fail_at =
          std::find(dry.sites.begin(), dry.sites.end(), c.fail_at) - dry.sites.begin() + 1;
    }
    SheetHarness h("ENTER", &printer);
    try {
      run(h, plan);
      ADD_FAILURE() << "the run went to its end";
    } catch (const StateTransfer& transfer) {
      EXPECT_EQ(transfer.next, static_cast<int>(SheetState::MatchSetup));
    }
    bool shown = false;
    for (int row = 21; row <= 23; ++row)
      shown = shown || testing::ScreenRow(h.con, row).find(c.message) != std::string::npos;
    EXPECT_TRUE(shown) << dump_screen(h.con.grid());
    EXPECT_EQ(h.p.tk.ErrorCode, 0) << "reported";
    EXPECT_TRUE(h.con.channel_open(1)) << "left for the setup's reset to close";
    ASSERT_FALSE(plan.sites.empty());
    const Location last = plan.sites.back();
    if (c.fail_at != Loc::None) {
      EXPECT_EQ(last, c.fail_at) << "no step after the failing one";
    }
    EXPECT_LT(plan.sites.size(), dry.sites.size());
    if (c.device == 1) {
      ASSERT_EQ(printer.jobs.size(), 1u);
      EXPECT_EQ(good.jobs.at(0).bytes.substr(0, printer.jobs[0].bytes.size()),
                printer.jobs[0].bytes);
      EXPECT_GT(printer.jobs[0].bytes.size(), 0u) << "what was written before stays written";
    }
  }
}

// Every bowler of the demo league prints on its team's sheet, the long
// surnames included; with sorting on, an average above 999 stays off.
TEST(WriteMatchSheets, EveryTeamOfTheDemoLeague) {
  TempDir dir;
  for (const char* name : {"DEMO.LDA", "DEMO.BDA"})
    WriteFile(name, ReadFile(std::string(PT_DEMO_DIR) + "/" + name));
  for (const char* sort : {"Y", "N"}) {
    SheetHarness h;
    h.p.LeagueName = "DEMO";
    ReadLeagueFile(h.p);
    ASSERT_EQ(h.p.tk.ErrorCode, 0);
    ReadBowlerFile(h.p);
    ASSERT_EQ(h.p.tk.ErrorCode, 0);
    for (int t = 1; t <= to_integer(h.p.TeamCount); ++t) {
      const std::string team(h.p.Teams.name(static_cast<std::size_t>(t)));
      SCOPED_TRACE(team + ", sort " + sort);
      std::size_t members = 0;
      for (int r = 1; r <= h.p.BowlerCount(); ++r)
        if (h.p.Bowlers.get(r, BowlerTable::kBowlerTeam) == team &&
            (std::string(sort) == "N" ||
             text_number(h.p.Bowlers.get(r, BowlerTable::kBowlerAverage)) <= 999))
          ++members;
      EXPECT_GE(members, 3u);
      Match(h.p, team, "1", "*", "");
      h.p.SortByAverage = sort;
      const std::string bytes = FileRun(h);
      ExpectCleanLines(bytes);
      EXPECT_EQ(Lines(bytes).size(), 2 + 19 + 2 * members);
    }
  }
}

}  // namespace
}  // namespace pt::sheet
