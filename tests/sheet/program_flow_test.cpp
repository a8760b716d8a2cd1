// The program flow of PTSHEET: the start, the league prompt and the load,
// the exit menu with its confirmation, the end, and the F1/F2 pause.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "sheet/core/sheet_text.h"
#include "sheet/flow_fixture.h"
#include "sheet/screens/screen_hold.h"
#include "toolkit/console/keys.h"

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

// A league an editor saved in UTF-8 opens the print menu with its letters;
// a letter CP437 lacks ends the program after its message, and the note left
// for the terminal names the file, the line, the record and the letter.
TEST_F(FlowTest, AUtf8LeagueIsReadAndALetterCp437LacksIsNamed) {
  WriteFile("SUNNY.LDA", "SOLEIL D'ÉTÉ,1,1\nCAFÉ,,,,\n");
  WriteFile("SUNNY.BDA", "ÉLISE,ANN,F,CAFÉ,30,1,150,1,1,1,0\n");
  EXPECT_FALSE(RunScript("ENTER SUNNY ENTER"));
  EXPECT_EQ(BoxMessage(), "SELECT OUTPUT DEVICE") << Dump();
  EXPECT_EQ(p.LoadedLeague.title, "SOLEIL D'\x90T\x90");
  EXPECT_EQ(p.LoadedLeague.team_name(0), "CAF\x90");

  WriteFile("SUNNY.BDA", "CÔTÉ,ANN,F,CAFÉ,30,1,150,1,1,1,0\n");
  Session broken;
  EXPECT_TRUE(broken.RunScript("ENTER SUNNY ENTER ENTER"));
  ASSERT_FALSE(broken.backend.messages.empty());
  EXPECT_EQ(broken.backend.messages.back().rfind("ERROR 5 @ LINE", 0), 0u)
      << broken.backend.message_list();
  EXPECT_EQ(broken.p.FailedLoadNote,
            "ptsheet: SUNNY.BDA line 1, bowler record 1 (surname): Ô (U+00D4) is not in code page "
            "437, which the league is read in: write O or ô instead (code 5). To list every "
            "problem of the league: ptsheet --check-league SUNNY");

  // The league's settings say how its files are read: as CP437, the bytes
  // stay as they are and nothing is refused.
  WriteFile("SUNNY.toml", "encoding = \"CP437\"\n");
  Session as_is;
  EXPECT_FALSE(as_is.RunScript("ENTER SUNNY ENTER"));
  EXPECT_EQ(as_is.BoxMessage(), "SELECT OUTPUT DEVICE") << as_is.Dump();
  EXPECT_EQ(as_is.p.LoadedLeague.bowler(0, League::kSurname), "C\xC3\x94T\xC3\x89");
}

TEST_F(FlowTest, MissingLeagueMessageIsRedOverTheTitleScreen) {
  EXPECT_FALSE(RunScript("ENTER NOPE ENTER"));
  // "FILE NOT FOUND - PRESS RETURN" is 29 long: box from column 25, text from 27.
  EXPECT_EQ(Text(22, 27, 29), kNotFound) << Dump();
  EXPECT_TRUE(RowAttr(22, 27, 29, 4));
  EXPECT_EQ(Text(8, 35, 15), "P i n T a l l y");
  // The failure as the load reported it, held while the message waits.
  EXPECT_EQ(p.Dialogs.ErrorCode, 53);
  EXPECT_EQ(p.Dialogs.LastFailure, Loc::LeagueOpen);
  // The reading mode ended with the read: the next failure is reported.
  EXPECT_EQ(backend.trap_mode_at_last_read, TrapMode::ReportAndEnd);
}

// The row above the message names the file and the folder it was looked
// for in (the folder's tail when the row cannot hold it all), and is blank
// again once the title screen asks for RETURN.
TEST_F(FlowTest, MissingLeagueNamesTheFolderItWasLookedFor) {
  WriteStandardLeague();
  WriteFile("HALF.LDA", ReadFile("LEAGUE.LDA"));  // no HALF.BDA
  const std::filesystem::path home = std::filesystem::current_path();
  const std::filesystem::path deep = home / std::string(60, 'd') / "league";
  std::filesystem::create_directories(deep);
  const std::string deep_tail = deep.string().substr(deep.string().size() - 60);
  struct Case {
    const char* what;
    std::filesystem::path folder;
    const char* league;
    std::string note;
  };
  const Case cases[] = {
      {"the league file", home, "NOPE", "no NOPE.LDA in " + home.string()},
      {"the bowler file", home, "HALF", "no HALF.BDA in " + home.string()},
      {"a folder longer than the row", deep, "NOPE", "no NOPE.LDA in ..." + deep_tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::current_path(c.folder);
    Session shown;
    EXPECT_FALSE(shown.RunScript(std::string("ENTER ") + c.league + " ENTER"));
    ASSERT_EQ(shown.BoxMessage(), kNotFound) << shown.Dump();
    ASSERT_LE(c.note.size(), 78u);
    const int from = static_cast<int>(80 - c.note.size()) / 2 + 1;
    const int width = static_cast<int>(c.note.size());
    EXPECT_EQ(shown.Text(20, from, width), c.note) << shown.Dump();
    EXPECT_EQ(shown.Text(20, 1, from - 1) + shown.Text(20, from + width),
              std::string(80 - c.note.size(), ' '));
    Session again;
    EXPECT_FALSE(again.RunScript(std::string("ENTER ") + c.league + " ENTER ENTER"));
    EXPECT_EQ(again.BoxMessage(), "PRESS RETURN TO START") << again.Dump();
    EXPECT_EQ(again.Text(20), std::string(80, ' ')) << again.Dump();
  }
  std::filesystem::current_path(home);
}

// FILE NOT FOUND names, over the file looked for, the leagues the folder
// has as FILENAME takes them (a lone .LDA and a name too long for the field
// are none of them).
TEST_F(FlowTest, MissingLeagueNamesTheLeaguesOfTheFolder) {
  struct Case {
    const char* what;
    bool leagues;
    const char* row19;
  };
  const Case cases[] = {
      {"a folder with leagues", true, "the leagues here: LEAGUE, SUNNY"},
      {"a folder without", false, "no league here (a league is NAME.LDA with its NAME.BDA)"},
  };
  const std::filesystem::path home = std::filesystem::current_path();
  WriteStandardLeague();
  WriteLeague("sunny", "SUNNY", {"A"}, {{"B", "C", "A", "100"}});
  WriteLeague("LONGNAMED", "LONG", {"A"}, {{"B", "C", "A", "100"}});
  WriteFile("HALF.LDA", ReadFile("LEAGUE.LDA"));
  std::filesystem::create_directory("empty");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::current_path(c.leagues ? home : home / "empty");
    Session shown;
    EXPECT_FALSE(shown.RunScript("ENTER NOPE ENTER"));
    ASSERT_EQ(shown.BoxMessage(), kNotFound) << shown.Dump();
    const std::string row = shown.Text(19);
    EXPECT_EQ(row.substr(row.find_first_not_of(' '), strlen(c.row19)), c.row19) << shown.Dump();
    EXPECT_NE(shown.Text(20).find("no NOPE.LDA in "), std::string::npos);
    Session again;
    EXPECT_FALSE(again.RunScript("ENTER NOPE ENTER ENTER"));
    EXPECT_EQ(again.Text(19, 35, 22), "Free to copy and share") << "the title screen's row again";
    EXPECT_EQ(again.Text(20), std::string(80, ' ')) << again.Dump();
  }
  std::filesystem::current_path(home);
}

// A load that fails for another reason shows its whole sentence and the
// command that lists every problem, over the rows above the box, before it
// ends.
TEST_F(FlowTest, ABrokenLeagueShowsTheWholeReason) {
  WriteFile("SUNNY.LDA", "SOLEIL,1,1\nCAFE,,,,\n");
  WriteFile("SUNNY.BDA", "CÔTÉ,ANN,F,CAFE,30,1,150,1,1,1,0\n");
  EXPECT_FALSE(RunScript("ENTER SUNNY ENTER"));
  EXPECT_EQ(BoxMessage().rfind("ERROR 5 @ LINE", 0), 0u) << Dump();
  std::string shown;  // the rows' texts, each trimmed, joined by a blank
  for (int row = 18; row <= 20; ++row) {
    const std::string text = Text(row);
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos) continue;
    if (!shown.empty()) shown += ' ';
    shown += text.substr(from, text.find_last_not_of(' ') + 1 - from);
  }
  EXPECT_EQ(shown,
            "SUNNY.BDA line 1, bowler record 1 (surname): ? (U+00D4) is not in code page 437, "
            "which the league is read in: write O or ô instead (code 5). To list every problem "
            "of the league: ptsheet --check-league SUNNY")
      << Dump();
}

// Tab completes FILENAME from the folder's leagues and the team names from
// the league's teams, one match whole, several to their common beginning
// with the choices above the box; what Tab completed is the answer.
TEST_F(FlowTest, TabCompletesTheLeagueAndTheTeams) {
  WriteStandardLeague();
  WriteLeague("LEAGUE2", "OTHER", {"A"}, {{"B", "C", "A", "100"}});
  WriteLeague("sunny", "SUNNY", {"A"}, {{"B", "C", "A", "100"}});
  struct Case {
    const char* what;
    std::string keys;
    const char* field;  // the prompt whose field is read
    const char* text;
    const char* listing;  // row 20
  };
  const Case cases[] = {
      {"two leagues", "ENTER L TAB", "FILENAME:", "LEAGUE", "LEAGUE, LEAGUE2"},
      {"one league, in capitals", "ENTER S TAB", "FILENAME:", "SUNNY", ""},
      {"one team", std::string(kToPrintMenu) + "ENTER AL TAB", "TEAM 1 NAME:", "ALLEYCATS", ""},
      {"every team", std::string(kToPrintMenu) + "ENTER TAB", "TEAM 1 NAME:", "",
       "ALLEYCATS, PIN PALS, Strikers"},
      {"a name no field can type", std::string(kToPrintMenu) + "ENTER S TAB",
       "TEAM 1 NAME:", "Strikers", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    EXPECT_FALSE(s.RunScript(c.keys));
    const std::string box = s.Text(22);
    const std::size_t at = box.find(c.field);
    ASSERT_NE(at, std::string::npos) << s.Dump();
    const std::string typed = box.substr(at + strlen(c.field), strlen(c.text) + 1);
    EXPECT_EQ(typed, std::string(c.text) + " ") << s.Dump();
    const std::string row = s.Text(20);
    EXPECT_EQ(
        row.substr(std::min(row.find_first_not_of(' '), row.size())).substr(0, strlen(c.listing)),
        c.listing)
        << s.Dump();
    if (!*c.listing) {
      EXPECT_EQ(row, std::string(80, ' '));
    }
  }
  // The completed name is the answer: the sheet is of the team Tab named.
  EXPECT_FALSE(RunScript(std::string(kToPrintMenu) + "ENTER S TAB ENTER"));
  EXPECT_EQ(BoxMessage(), "LANE NUMBER:") << Dump();
  EXPECT_EQ(p.Match.team1, "Strikers");
}

TEST_F(FlowTest, ALoadedLeagueReachesTheSetupReportingFailures) {
  WriteStandardLeague();
  EXPECT_FALSE(RunScript(kToPrintMenu));
  EXPECT_EQ(p.LeagueName, "LEAGUE");
  EXPECT_EQ(backend.trap_mode_at_last_read, TrapMode::ReportAndEnd);
  EXPECT_EQ(p.Dialogs.ErrorCode, 0);
  EXPECT_FALSE(con.channel_open(1));
}

// The league's settings file is read with the league: its rule goes on the
// sheets of every match.
TEST_F(FlowTest, TheLeaguesSettingsGoOnItsSheets) {
  WriteStandardLeague();
  WriteFile("league.Toml", "[handicap]\npercent = 90\nbasis = 220\nmaximum = 80\n");
  WriteLeague("PLAIN", "PLAIN LEAGUE", {"ALLEYCATS"}, {{"EVANS", "EVE", "ALLEYCATS", "150"}});
  const std::string to_sheet = "2 ALLEYCATS ENTER 7 ENTER ENTER Y ENTER ENTER ENTER ";
  // A sheet of the league, then RESTART and a sheet of a league without settings.
  EXPECT_FALSE(RunScript(std::string(kToPrintMenu) + to_sheet + "OUT ENTER 2 ENTER PLAIN ENTER " +
                         to_sheet + "PLAIN ENTER"));
  EXPECT_FALSE(p.LeagueRules.handicap) << "the next league's settings replace the last's";
  EXPECT_EQ(ReadFile("PLAIN.CAP").find("HANDICAP:"), std::string::npos);
  EXPECT_NE(ReadFile("PLAIN.CAP").find(ToCp437("│      │       ║")), std::string::npos);
  const std::string sheet = ReadFile("OUT.CAP");
  EXPECT_NE(sheet.find("LANE: 7            HANDICAP: 90% OF 220, MAX 80"), std::string::npos)
      << sheet;
  EXPECT_NE(sheet.find(ToCp437("│   80 │")), std::string::npos) << "120: 90 capped at 80";
  EXPECT_NE(sheet.find(ToCp437("│   63 │")), std::string::npos) << "150: 63";
}

// A settings file that cannot be used stops the program as a broken league
// file does: the step's message, the file, line and key above it, and the
// sentence for the terminal.
TEST_F(FlowTest, ABrokenSettingsFileEndsAfterItsMessage) {
  WriteStandardLeague();
  WriteFile("LEAGUE.toml", "[handicap]\npercent = 120\nbasis = 220\n");
  EXPECT_FALSE(RunScript(std::string(kToPrintMenu)));
  EXPECT_EQ(BoxMessage(), "ERROR 62 @ LINE  112 - PRESS RETURN") << Dump();
  // The whole reason, wrapped over the rows above the box.
  const std::string first =
      "LEAGUE.toml line 2: handicap.percent must be a whole number from 1 to "
      "100, not";
  const std::string second =
      "120. To list every problem of the league: ptsheet --check-league "
      "LEAGUE";
  EXPECT_EQ(Text(19, 2, static_cast<int>(first.size())), first) << Dump();
  EXPECT_EQ(Text(20, 2, static_cast<int>(second.size())), second) << Dump();
  EXPECT_EQ(p.FailedLoadNote,
            "ptsheet: LEAGUE.toml line 2: handicap.percent must be a whole number from 1 to "
            "100, not 120. To list every problem of the league: ptsheet --check-league LEAGUE");
  Session ended;
  EXPECT_TRUE(ended.RunScript(std::string(kToPrintMenu) + "ENTER")) << ended.Dump();
  ExpectEndScreen(ended);
}

// A bowler file written a record a line with a line of an item too many
// stops at the load with the sentence that names the line; a quoted average
// with a decimal comma loads, and the print menu says so under its box.
TEST_F(FlowTest, AShiftedLineStopsTheLoadAndADecimalCommaIsShownAtThePrintMenu) {
  WriteFile("SUNNY.LDA", "SUNNY,1,3\r\nCAFE,,,,\r\n");
  const std::string bowler = "ABLE,ANN,F,CAFE,30,1,150,1,1,1,0\r\n";
  WriteFile("SUNNY.BDA", bowler + "BAKER,BO,F,CAFE,30,1,140,1,1,1,0,EXTRA\r\n" + bowler);
  EXPECT_FALSE(RunScript("ENTER SUNNY ENTER"));
  EXPECT_EQ(BoxMessage(), "ERROR 62 @ LINE  111 - PRESS RETURN") << Dump();
  const std::string sentence = "SUNNY.BDA line 2 has 12 items; the file holds a record a line";
  // Whole, on the rows above the box.
  EXPECT_NE((Text(18) + Text(19) + Text(20)).find(sentence.substr(0, 40)), std::string::npos)
      << Dump();
  EXPECT_EQ(p.FailedLoadNote.rfind("ptsheet: " + sentence, 0), 0u) << p.FailedLoadNote;

  WriteFile("SUNNY.BDA", bowler + "BAKER,BO,F,CAFE,30,1,\"140,5\",1,1,1,0\r\n" + bowler);
  Session comma;
  EXPECT_FALSE(comma.RunScript("ENTER SUNNY ENTER"));
  EXPECT_EQ(comma.BoxMessage(), "SELECT OUTPUT DEVICE") << comma.Dump();
  EXPECT_NE(comma.Dump().find("SUNNY.BDA LINE 2: AVERAGE 140,5 HAS A DECIMAL COMMA: WRITE 140.5"),
            std::string::npos)
      << comma.Dump();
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

// After a run the exit menu says what its output did, on the row above the
// box: the file as the folder spells it; nothing for the screen. Shown once.
TEST_F(FlowTest, TheExitMenuSaysWhatWasWritten) {
  WriteStandardLeague();
  WriteFile("old.cap", "");
  const std::string to_sheet = "ALLEYCATS ENTER 7 ENTER ENTER ENTER ENTER ENTER ";
  const struct {
    const char* what;
    std::string keys;
    const char* row20;
  } cases[] = {
      {"a new file", "2 " + to_sheet + "MATCH1 ENTER", "WROTE MATCH1.CAP"},
      {"a file that was there", "2 " + to_sheet + "OLD ENTER", "WROTE old.cap"},
      {"the screen", "3 " + to_sheet + "ENTER ENTER", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    EXPECT_FALSE(s.RunScript(std::string(kToPrintMenu) + c.keys));
    ASSERT_EQ(s.Text(1, 34, 12), "EXIT PROGRAM") << s.Dump();
    const std::string row = s.Text(20);
    const std::string expected(c.row20);
    const std::size_t from = (80 - expected.size()) / 2;
    EXPECT_EQ(row,
              std::string(from, ' ') + expected + std::string(80 - from - expected.size(), ' '))
        << s.Dump();
    // RESUME, ESC at the first team: the exit menu again, the row blank.
    Session again;
    EXPECT_FALSE(again.RunScript(std::string(kToPrintMenu) + c.keys + " ENTER ENTER ESC"));
    ASSERT_EQ(again.Text(1, 34, 12), "EXIT PROGRAM") << again.Dump();
    EXPECT_EQ(again.Text(20), std::string(80, ' ')) << again.Dump();
  }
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
                      ExitCase{"ExitSmallYEnds", "3 y ENTER", Outcome::Ended},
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
  // SPARES is a team of OTHER alone (LEAGUE's Strikers is found in capitals too).
  WriteLeague("OTHER", "OTHER LEAGUE", {"SPARES"}, {{"EVANS", "EVE", "SPARES", "170"}});
  const RestartCase& c = GetParam();
  EXPECT_FALSE(RunScript(kToExitMenu + c.after_exit_menu));
  EXPECT_EQ(BoxMessage(), c.box) << Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Flow, RestartTest,
    ::testing::Values(
        RestartCase{"RestartTakesTheNewTeams", "2 ENTER OTHER ENTER ENTER SPARES ENTER",
                    "LANE NUMBER:"},
        RestartCase{"RestartDropsTheOldTeams", "2 ENTER OTHER ENTER ENTER ALLEYCATS ENTER",
                    "NO SUCH TEAM! - PRESS RETURN"},
        RestartCase{"ResumeKeepsTheLeague", "1 ENTER ALLEYCATS ENTER", "LANE NUMBER:"},
        RestartCase{"ResumeKnowsNoOtherLeague", "1 ENTER SPARES ENTER",
                    "NO SUCH TEAM! - PRESS RETURN"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- F1 and F2 during the output ---------------------------------------------

// Both teams to the screen, default answers, up to the start of the run. Its
// 48 lines hold three times (before lines 24 and 47, and before the end);
// with RETURN at each the program ends up waiting in the exit menu.
const std::string kScreenRun =
    std::string(kToPrintMenu) + "3 ALLEYCATS ENTER 7 ENTER \"PIN PALS\" ENTER ENTER ENTER ENTER ";
constexpr std::size_t kScreenRunHolds = 3;

std::string Returns(std::size_t n) {
  std::string keys;
  for (std::size_t i = 0; i < n; ++i) keys += "ENTER ";
  return keys;
}

// The backend steps at which the screen run's holds began to wait.
std::vector<std::uint64_t> HoldSteps(const std::string& script, std::size_t holds) {
  Session probe;
  EXPECT_FALSE(probe.RunScript(script + Returns(holds))) << probe.Dump();
  EXPECT_EQ(probe.backend.holds.size(), holds) << probe.Dump();
  std::vector<std::uint64_t> steps;
  for (const auto& hold : probe.backend.holds) steps.push_back(hold.step);
  return steps;
}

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
  const auto [first, last] = OutputSteps(kScreenRun + Returns(kScreenRunHolds));
  const std::vector<std::uint64_t> holds = HoldSteps(kScreenRun, kScreenRunHolds);
  ASSERT_EQ(holds.size(), kScreenRunHolds);
  const std::uint64_t at = (holds[0] + holds[1]) / 2;  // while the second screen is written

  EXPECT_FALSE(RunScript(kScreenRun + "ENTER F1@" + std::to_string(at) + " F1 F2 " +
                         Returns(kScreenRunHolds - 1)));

  ASSERT_EQ(backend.pauses.size(), 1u) << Dump();
  const auto& pause = backend.pauses[0];
  EXPECT_GE(pause.step, at);
  EXPECT_LT(pause.step, holds[1]);  // in the middle of the sheets, between two holds
  EXPECT_LT(pause.step, last);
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
  const std::vector<std::uint64_t> holds = HoldSteps(kScreenRun, kScreenRunHolds);
  ASSERT_EQ(holds.size(), kScreenRunHolds);
  // A pause in the second screen and one in the third, RETURN at each hold.
  EXPECT_FALSE(RunScript(kScreenRun + "ENTER F1@" + std::to_string((holds[0] + holds[1]) / 2) +
                         " F2 ENTER F1@" + std::to_string((holds[1] + holds[2]) / 2) +
                         " F2 ENTER"));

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

// ---- the screen run holds at each full screen ---------------------------------

// One team larger than the screen: 25 bowlers, a sheet of 2 + 19 + 2 x 25 = 71
// lines, shown 23 at a time above the hint: holds before lines 24, 47 and 70,
// and before the end.
class ScreenHoldTest : public FlowTest {
 protected:
  void SetUp() override {
    std::vector<Bowler> bowlers;
    for (int b = 0; b < kBowlers; ++b)
      bowlers.push_back(
          {"BOWLER" + std::to_string(100 + b), "GIVEN", "BIG TEAM", std::to_string(100 + b)});
    WriteLeague("LEAGUE", "TUESDAY LEAGUE", {"BIG TEAM"}, bowlers);
  }
  static constexpr int kBowlers = 25;
  static constexpr std::size_t kHolds = 4;
  const std::string run_ =
      std::string(kToPrintMenu) + "3 \"BIG TEAM\" ENTER 7 ENTER ENTER ENTER ENTER ENTER ";

  // The run's lines, as the disk would get them.
  std::vector<std::string> RunLines() const {
    const std::string text = SheetRunText(p.LoadedLeague, p.Match);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }
};

TEST_F(ScreenHoldTest, EachFullScreenWaitsForReturnOrF2WithTheHintUnderTheSheet) {
  // Other keys at a hold do nothing; RETURN and F2 go on.
  ASSERT_FALSE(RunScript(run_ + "x ESC ENTER F2 ENTER - ENTER")) << Dump();
  const std::vector<std::string> lines = RunLines();
  ASSERT_EQ(lines.size(), 2u + 19 + 2 * kBowlers);
  ASSERT_EQ(backend.holds.size(), kHolds) << Dump();
  for (std::size_t h = 0; h < kHolds; ++h) {
    SCOPED_TRACE("hold " + std::to_string(h + 1));
    const ScreenGrid& screen = backend.holds[h].screen;
    // Every line once: each screen starts with the line after the last one
    // shown; the last hold shows the run's last lines.
    const std::size_t top = h + 1 < kHolds ? h * kLinesPerScreen : lines.size() - kLinesPerScreen;
    for (int row = 1; row <= kLinesPerScreen; ++row) {
      const std::string& line = lines[top + static_cast<std::size_t>(row) - 1];
      EXPECT_EQ(screen.row_text(row), line + std::string(kCols - line.size(), ' ')) << row;
    }
    const std::string hint(kHoldHint);
    EXPECT_EQ(screen.row_text(24), hint + std::string(kCols - hint.size(), ' '));
    for (int col = 1; col <= static_cast<int>(hint.size()); ++col)
      EXPECT_EQ(screen.cell(24, col).attr, 0x0F) << col;
  }
  EXPECT_EQ(backend.holds[0].keys, (std::vector<std::string>{"x", keys::kEsc, keys::kEnter}));
  EXPECT_EQ(backend.holds[1].keys, std::vector<std::string>{keys::function_key(2)});
  EXPECT_EQ(backend.holds[3].keys, (std::vector<std::string>{"-", keys::kEnter}));
  // Then the screen is cleared for the exit menu, as before.
  EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
  EXPECT_FALSE(con.trap_is_on(1));
  EXPECT_FALSE(con.trap_is_on(2));
  EXPECT_FALSE(con.channel_open(1));
}

// F1 at a hold is the pause of the run: the hint stays (though RETURN does
// not end a pause), only F2 ends it, and the run then goes on to the next
// screen.
TEST_F(ScreenHoldTest, F1AtAHoldPausesAndF2GoesOn) {
  ASSERT_FALSE(RunScript(run_ + "F1 F1 F2 " + Returns(kHolds - 1))) << Dump();
  ASSERT_EQ(backend.pauses.size(), 1u) << Dump();
  const auto& pause = backend.pauses[0];
  EXPECT_EQ(pause.keys, (std::vector<std::string>{keys::function_key(1), keys::function_key(2)}));
  EXPECT_FALSE(pause.screen_changed);
  const std::string hint(kHoldHint);
  EXPECT_EQ(pause.screen->row_text(24), hint + std::string(kCols - hint.size(), ' '))
      << "the hint stays";
  EXPECT_EQ(pause.screen->row_text(1), backend.holds[0].screen.row_text(1));
  ASSERT_EQ(backend.holds.size(), kHolds) << Dump();
  EXPECT_EQ(backend.holds[1].screen.row_text(1),
            RunLines()[kLinesPerScreen] + std::string(kCols - RunLines()[23].size(), ' '))
      << "after F2, the next screen";
  EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
}

// Only the screen holds: the same run to the disk needs no key.
TEST_F(ScreenHoldTest, TheDiskRunDoesNotHold) {
  ASSERT_FALSE(RunScript(std::string(kToPrintMenu) +
                         "2 \"BIG TEAM\" ENTER 7 ENTER ENTER ENTER ENTER ENTER OUT ENTER"))
      << Dump();
  EXPECT_TRUE(backend.holds.empty());
  EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
  EXPECT_EQ(ReadFile("OUT.CAP"), SheetRunText(p.LoadedLeague, p.Match));
}

}  // namespace
}  // namespace pt::sheet::testing
