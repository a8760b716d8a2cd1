// The program flow of PTSHEET: the start, the league prompt and the load,
// the exit menu with its confirmation, the end, and the F1/F2 pause.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sheet/flow_fixture.h"
#include "toolkit/keys.h"

namespace pt::sheet::testing {
namespace {

// Table rows print as their names in failure messages.
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Rows 2-24 blank, row 1 the notice: how ProgramEnd leaves the screen.
void ExpectEndScreen(const Session& s) {
  EXPECT_EQ(s.Text(1, 1, 26), "Captain sheet maker ended.") << s.Dump();
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(s.Text(row), std::string(80, ' ')) << s.Dump();
}

TEST_F(FlowTest, TitleScreenWaitsForReturnAndDropsOtherKeysSilently) {
  EXPECT_FALSE(RunScript("X ESC F1 F2 F10 UP a"));
  EXPECT_EQ(Text(8, 35, 15), "P i n T a l l y") << Dump();
  EXPECT_EQ(Text(9, 32, 21), "(Captain Sheet Maker)");
  EXPECT_EQ(Text(14, 36, 11), "Version 1.1");
  EXPECT_EQ(BoxMessage(), "PRESS RETURN TO START");
  EXPECT_EQ(backend.beeps(), 0);
  for (int key = 1; key <= 10; ++key) EXPECT_FALSE(con.trap_is_on(key)) << "F" << key;
  EXPECT_FALSE(p.PauseReleased);
}

// With its trap off, F1 is an ordinary key: swallowed at "PRESS RETURN TO
// START", refused with a beep by the field editor. A pause would hold the
// program before the league prompt.
TEST_F(FlowTest, F1OutsideTheOutputIsAnOrdinaryKey) {
  EXPECT_FALSE(RunScript("F1 ENTER F1"));
  EXPECT_EQ(BoxMessage(), "FILENAME:") << Dump();
  EXPECT_EQ(backend.beeps(), 1);
  EXPECT_TRUE(backend.pauses.empty());
}

struct LoadCase {
  const char* name;
  const char* script;
  bool ended;
  std::string box;                 // the prompt box at the end, when not ended
  std::vector<std::string> shown;  // messages shown on the way, in order
};

class LeaguePromptTest : public FlowTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LeaguePromptTest, LeadsWhereItShould) {
  WriteStandardLeague();
  WriteFile("HALF.LDA", ReadFile("LEAGUE.LDA"));  // no HALF.BDA
  WriteFile("SHORT.LDA", "\"SHORT\"\r\n2\r\n1\r\n\"ONLY\",\"\",\"\",\"\",\"\"\r\n");
  const LoadCase& c = GetParam();

  EXPECT_EQ(RunScript(c.script), c.ended) << Dump();
  if (c.ended) {
    ExpectEndScreen(*this);
  } else {
    EXPECT_EQ(BoxMessage(), c.box) << Dump();
  }
  EXPECT_TRUE(backend.showed_in_order(c.shown)) << Dump();
}

const std::string kNotFound = "FILE NOT FOUND - PRESS RETURN";

INSTANTIATE_TEST_SUITE_P(
    Flow, LeaguePromptTest,
    ::testing::Values(
        LoadCase{"EscWithTypedNameEnds", "ENTER AB ESC", true, "", {"FILENAME:"}},
        LoadCase{"EscOnEmptyNameEnds", "ENTER ESC", true, "", {}},
        LoadCase{"EmptyNameAsksForReturnAgain",
                 "ENTER ENTER",
                 false,
                 "PRESS RETURN TO START",
                 {"PRESS RETURN TO START", "FILENAME:", "PRESS RETURN TO START"}},
        LoadCase{"SecondReturnBringsThePromptBack", "ENTER ENTER ENTER", false, "FILENAME:", {}},
        LoadCase{"MissingLeagueFile",
                 "ENTER NOPE ENTER",
                 false,
                 kNotFound,
                 {"READING LEAGUE DATA", kNotFound}},
        LoadCase{"OnlyReturnLeavesTheMessage", "ENTER NOPE ENTER ESC X F1", false, kNotFound, {}},
        LoadCase{"MissingLeagueFileRetries",
                 "ENTER NOPE ENTER ENTER",
                 false,
                 "PRESS RETURN TO START",
                 {kNotFound, "PRESS RETURN TO START"}},
        LoadCase{"MissingBowlerFile",
                 "ENTER HALF ENTER",
                 false,
                 kNotFound,
                 {"READING LEAGUE DATA", "READING BOWLER DATA", kNotFound}},
        LoadCase{"MissingBowlerFileRetries",
                 "ENTER HALF ENTER ENTER",
                 false,
                 "PRESS RETURN TO START",
                 {}},
        LoadCase{"RetryAfterMissingLoadsAfresh",
                 "ENTER NOPE ENTER ENTER ENTER LEAGUE ENTER",
                 false,
                 "SELECT OUTPUT DEVICE",
                 {kNotFound, "READING LEAGUE DATA", "READING BOWLER DATA"}},
        LoadCase{"ShortLeagueFileEndsAfterItsMessage",
                 "ENTER SHORT ENTER ENTER",
                 true,
                 "",
                 {"ERROR 62 @ LINE  104 - PRESS RETURN"}},
        LoadCase{"LoadedLeagueOpensThePrintMenu",
                 "ENTER LEAGUE ENTER",
                 false,
                 "SELECT OUTPUT DEVICE",
                 {"READING LEAGUE DATA", "READING BOWLER DATA"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, MissingLeagueMessageIsRedOverTheTitleScreen) {
  EXPECT_FALSE(RunScript("ENTER NOPE ENTER"));
  // "FILE NOT FOUND - PRESS RETURN" is 29 long: box from column 25, text from 27.
  EXPECT_EQ(Text(22, 27, 29), kNotFound) << Dump();
  EXPECT_TRUE(RowAttr(22, 27, 29, 4));
  EXPECT_EQ(Text(8, 35, 15), "P i n T a l l y");
  // The failure as the load reported it, held while the message waits.
  EXPECT_EQ(p.tk.ErrorCode, 53);
  EXPECT_EQ(p.tk.LastFailure, Loc::LeagueOpen);
  // The reading mode ended with the read: the next failure is reported.
  EXPECT_EQ(backend.trap_mode_at_last_read, TrapMode::ReportAndEnd);
}

TEST_F(FlowTest, ALoadedLeagueReachesTheSetupReportingFailures) {
  WriteStandardLeague();
  EXPECT_FALSE(RunScript(kToPrintMenu));
  EXPECT_EQ(p.LeagueName, "LEAGUE");
  EXPECT_EQ(backend.trap_mode_at_last_read, TrapMode::ReportAndEnd);
  EXPECT_EQ(p.tk.ErrorCode, 0);
  EXPECT_FALSE(con.channel_open(1));
}

// ---- the exit menu -----------------------------------------------------------

// From a fresh start to the exit menu: the printer, then ESC at the first team.
const std::string kToExitMenu = std::string(kToPrintMenu) + "ENTER ESC ";

TEST_F(FlowTest, ExitMenuIsDrawnCellByCell) {
  WriteStandardLeague();
  EXPECT_FALSE(RunScript(kToExitMenu));

  EXPECT_EQ(Text(1), std::string(33, ' ') + "EXIT PROGRAM" + std::string(35, ' ')) << Dump();
  EXPECT_TRUE(RowAttr(1, 1, 80, kTitleBarAttr));
  const char* box[] = {
      "╔════════════════════╗", "║      PINTALLY      ║", "║ CAPTAIN SHEET 1.1  ║",
      "╠════════════════════╣", "║ 1)    RESUME       ║", "║ 2)    RESTART      ║",
      "║ 3)     EXIT        ║", "╚════════════════════╝",
  };
  for (int row = 3; row <= 10; ++row) {
    EXPECT_EQ(Text(row, 29, 22), box[row - 3]) << "row " << row;
    EXPECT_EQ(Text(row, 1, 28), std::string(28, ' ')) << "row " << row;
  }
  ExpectChoiceBoxColours();
  for (int row = 11; row <= 24; ++row) EXPECT_EQ(Text(row), std::string(80, ' ')) << row;
  EXPECT_TRUE(RowAttr(11, 1, 78, kPlainAttr));
  EXPECT_EQ(con.grid().border(), 3);
  EXPECT_FALSE(con.grid().cursor().visible);
  EXPECT_EQ(backend.trap_mode_at_last_read, TrapMode::ReportAndEnd);
}

enum class Outcome { Ended, ExitMenuAgain, Confirming, PrintMenu, TitleScreen };

struct ExitCase {
  const char* name;
  const char* keys;  // typed at the exit menu
  Outcome outcome;
};

class ExitMenuTest : public FlowTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitMenuTest, ChoiceLeadsWhereItShould) {
  WriteStandardLeague();
  const ExitCase& c = GetParam();
  const bool ended = RunScript(kToExitMenu + c.keys);
  EXPECT_EQ(ended, c.outcome == Outcome::Ended) << Dump();
  switch (c.outcome) {
    case Outcome::Ended:
      ExpectEndScreen(*this);
      break;
    case Outcome::ExitMenuAgain:
      // Redrawn from its first step: the first choice highlighted, the box blank.
      EXPECT_TRUE(backend.showed("ARE YOU SURE ? (Y/N):")) << Dump();
      EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
      EXPECT_TRUE(RowAttr(7, 30, 20, kBarAttr));
      EXPECT_TRUE(RowAttr(9, 30, 20, kMenuAttr));
      for (int row = 21; row <= 23; ++row) EXPECT_EQ(Text(row), std::string(80, ' ')) << Dump();
      break;
    case Outcome::Confirming:
      // The question stands in red: 21 + 1 columns, box from column 29.
      EXPECT_EQ(Text(22, 31, 21), "ARE YOU SURE ? (Y/N):") << Dump();
      EXPECT_TRUE(RowAttr(22, 31, 21, 4));
      EXPECT_TRUE(RowAttr(9, 30, 20, kBarAttr));
      break;
    case Outcome::PrintMenu:
      EXPECT_EQ(Text(1, 35, 10), "PRINT MENU") << Dump();
      EXPECT_EQ(BoxMessage(), "SELECT OUTPUT DEVICE");
      break;
    case Outcome::TitleScreen:
      EXPECT_EQ(Text(8, 35, 15), "P i n T a l l y") << Dump();
      EXPECT_EQ(BoxMessage(), "PRESS RETURN TO START");
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flow, ExitMenuTest,
    ::testing::Values(ExitCase{"ExitYesEnds", "3 Y ENTER", Outcome::Ended},
                      ExitCase{"ExitPlusEnds", "3 + ENTER", Outcome::Ended},
                      ExitCase{"ExitYesThenEscEnds", "3 Y ESC", Outcome::Ended},
                      ExitCase{"ExitNoRedraws", "3 N ENTER", Outcome::ExitMenuAgain},
                      ExitCase{"ExitMinusRedraws", "3 - ENTER", Outcome::ExitMenuAgain},
                      ExitCase{"ExitEmptyReturnRedraws", "3 ENTER", Outcome::ExitMenuAgain},
                      ExitCase{"ExitEmptyEscRedraws", "3 ESC", Outcome::ExitMenuAgain},
                      ExitCase{"ExitLowerYIsRefused", "3 y ENTER", Outcome::ExitMenuAgain},
                      ExitCase{"PlusStopsAtTheLastChoice", "+ + + ENTER", Outcome::Confirming},
                      ExitCase{"EscTakesTheHighlightedExit", "+ + ESC", Outcome::Confirming},
                      ExitCase{"FourIsRefused", "4 ENTER", Outcome::PrintMenu},
                      ExitCase{"ResumeByReturn", "ENTER", Outcome::PrintMenu},
                      ExitCase{"EscTakesResume", "ESC", Outcome::PrintMenu},
                      ExitCase{"RestartByDigit", "2", Outcome::TitleScreen},
                      ExitCase{"EscTakesTheHighlightedRestart", "+ ESC", Outcome::TitleScreen},
                      ExitCase{"NoThenExitAgainEnds", "3 N ENTER 3 Y ENTER", Outcome::Ended}),
    [](const auto& info) { return std::string(info.param.name); });

struct RestartCase {
  const char* name;
  const char* after_exit_menu;
  std::string box;
};

class RestartTest : public FlowTest, public ::testing::WithParamInterface<RestartCase> {};

// RESTART loads the league named next; RESUME keeps the one in memory.
TEST_P(RestartTest, TheLeagueInMemoryDecidesWhichTeamsExist) {
  WriteStandardLeague();
  WriteLeague("OTHER", "OTHER LEAGUE", {"STRIKERS"}, {{"EVANS", "EVE", "STRIKERS", "170"}});
  const RestartCase& c = GetParam();
  EXPECT_FALSE(RunScript(kToExitMenu + c.after_exit_menu));
  EXPECT_EQ(BoxMessage(), c.box) << Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Flow, RestartTest,
    ::testing::Values(
        RestartCase{"RestartTakesTheNewTeams", "2 ENTER OTHER ENTER ENTER STRIKERS ENTER",
                    "LANE NUMBER:"},
        RestartCase{"RestartDropsTheOldTeams", "2 ENTER OTHER ENTER ENTER ALLEYCATS ENTER",
                    "NO SUCH TEAM! - PRESS RETURN"},
        RestartCase{"ResumeKeepsTheLeague", "1 ENTER ALLEYCATS ENTER", "LANE NUMBER:"},
        RestartCase{"ResumeKnowsNoOtherLeague", "1 ENTER STRIKERS ENTER",
                    "NO SUCH TEAM! - PRESS RETURN"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- F1 and F2 during the output ---------------------------------------------

// Both teams to the screen, default answers; the program ends up waiting in
// the exit menu.
const std::string kScreenRun =
    std::string(kToPrintMenu) + "3 ALLEYCATS ENTER 7 ENTER \"PIN PALS\" ENTER ENTER ENTER ENTER ";

// The steps during which a run of the script writes sheets: a step a line of
// the run (and those of the "PRINTING ..." box), more than 40 in every run here.
std::pair<std::uint64_t, std::uint64_t> OutputSteps(const std::string& script) {
  Session probe;
  EXPECT_FALSE(probe.RunScript(script)) << probe.Dump();
  EXPECT_LT(probe.backend.first_output_step + 40, probe.backend.last_output_step);
  return {probe.backend.first_output_step, probe.backend.last_output_step};
}

TEST_F(FlowTest, F1HoldsTheOutputUntilF2AndASecondF1DoesNotEndThePause) {
  WriteStandardLeague();
  const auto [first, last] = OutputSteps(kScreenRun);
  const std::uint64_t at = (first + last) / 2;

  EXPECT_FALSE(RunScript(kScreenRun + "F1@" + std::to_string(at) + " F1 F2"));

  ASSERT_EQ(backend.pauses.size(), 1u) << Dump();
  const auto& pause = backend.pauses[0];
  EXPECT_GE(pause.step, at);
  EXPECT_LT(pause.step, last);  // in the middle of the sheets
  // Both keys came while the pause held: F1 did not end it, F2 did.
  EXPECT_EQ(pause.keys, (std::vector<std::string>{keys::function_key(1), keys::function_key(2)}));
  EXPECT_GE(pause.checks, 4);
  EXPECT_FALSE(pause.screen_changed) << "the output went on during the pause";
  EXPECT_TRUE(p.PauseReleased);
  // Nothing shown for the pause; the screen output has no "PRINTING ..." box.
  EXPECT_EQ(ProbeBackend::box_message(*pause.screen).find("PRINT"), std::string::npos);
  EXPECT_FALSE(backend.showed("PRINTING ..."));
  // The output then ran to its end.
  EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
  EXPECT_FALSE(con.trap_is_on(1));
  EXPECT_FALSE(con.trap_is_on(2));
}

TEST_F(FlowTest, OutputCanBePausedAgainAfterF2) {
  WriteStandardLeague();
  const auto [first, last] = OutputSteps(kScreenRun);
  const std::uint64_t third = (last - first) / 3;

  EXPECT_FALSE(RunScript(kScreenRun + "F1@" + std::to_string(first + third) + " F2 F1@" +
                         std::to_string(first + 2 * third) + " F2"));

  ASSERT_EQ(backend.pauses.size(), 2u) << Dump();
  for (const auto& pause : backend.pauses) {
    EXPECT_EQ(pause.keys, std::vector<std::string>{keys::function_key(2)});
    EXPECT_FALSE(pause.screen_changed);
  }
  EXPECT_LT(backend.pauses[0].operations, backend.pauses[1].operations);
  EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
}

TEST_F(FlowTest, DiskOutputShowsPrintingWhileF1HoldsIt) {
  WriteStandardLeague();
  const std::string run =
      std::string(kToPrintMenu) + "2 ALLEYCATS ENTER 7 ENTER ENTER ENTER ENTER ENTER OUT ENTER ";
  const auto [first, last] = OutputSteps(run);
  std::filesystem::remove("OUT.CAP");

  EXPECT_FALSE(RunScript(run + "F1@" + std::to_string((first + last) / 2) + " F2"));

  ASSERT_EQ(backend.pauses.size(), 1u) << Dump();
  EXPECT_EQ(ProbeBackend::box_message(*backend.pauses[0].screen), "PRINTING ...");
  EXPECT_NE(ReadFile("OUT.CAP").find("ALLEYCATS"), std::string::npos);
  EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
}

}  // namespace
}  // namespace pt::sheet::testing
