// The print menu: its screen, the device, the teams and lanes, the options,
// the confirmation, the sheet name, opening the output with its recoveries,
// and the way back after an output failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "sheet/core/match_request.h"
#include "sheet/flow_fixture.h"
#include "sheet/screens/output_choices.h"

namespace pt::sheet::testing {
namespace {

// Table rows print as their names in failure messages.
template <typename Case>
requires requires(const Case& c) { c.name; }
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// case structs. Without it a failing row would print as a dump of its bytes. The constraint limits
// it to types with a name member.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The script is used up at the device choice, so RunScript returns false and the grid still holds
// the menu as the user sees it. A true result would mean that the program had ended.
TEST_F(FlowTest, PrintMenuIsDrawnCellByCell) {
  WriteStandardLeague();
  EXPECT_FALSE(RunScript(kToPrintMenu));

  EXPECT_EQ(Text(1), std::string(34, ' ') + "PRINT MENU" + std::string(36, ' ')) << Dump();
  EXPECT_TRUE(RowAttr(1, 1, 80, kTitleBarAttr));
  EXPECT_EQ(Text(2), std::string(80, ' '));
  // Each string is 22 glyphs wide, which with 28 blanks before and 30 after makes the full 80
  // columns. Text converts the CP437 cells to UTF-8, so the literals can be compared as they stand
  // in the source.
  const char* box[] = {
      "╔════════════════════╗", "║      PINTALLY      ║", "║ CAPTAIN SHEET 1.1  ║",
      "╠════════════════════╣", "║ 1) PRINTER         ║", "║ 2) DISK DRIVE      ║",
      "║ 3) SCREEN          ║", "╚════════════════════╝",
  };
  for (int row = 3; row <= 10; ++row) {
    EXPECT_EQ(Text(row), std::string(28, ' ') + box[row - 3] + std::string(30, ' '))
        << "row " << row << "\n"
        << Dump();
  }
  ExpectChoiceBoxColours();
  for (int row = 11; row <= 20; ++row) EXPECT_EQ(Text(row), std::string(80, ' ')) << row;
  EXPECT_TRUE(RowAttr(11, 1, 78, kPlainAttr));
  EXPECT_TRUE(RowAttr(12, 1, 78, kPlainAttr));
  // "SELECT OUTPUT DEVICE": 20 columns, a box from column 30, the text in bright white.
  EXPECT_EQ(Text(22, 30, 24), "║ SELECT OUTPUT DEVICE ║");
  EXPECT_TRUE(RowAttr(22, 32, 20, 15));
  // The borders have an attribute of their own, 8, while the text between them has 15. That is why
  // the text is checked from column 32, past the border and one blank.
  EXPECT_TRUE(RowAttr(22, 30, 1, 8));
  // Colour 3 is cyan, the background of the title bar.
  EXPECT_EQ(con.grid().border(), 3);
  // This is the state of a program waiting normally at its prompts: ReportAndEnd in force and the
  // F1 trap off. The recovery tests below check for the same two values to prove that a failure
  // has left nothing behind.
  EXPECT_EQ(backend.trap_mode_at_last_read, TrapMode::ReportAndEnd);
  EXPECT_FALSE(con.trap_is_on(1));
}

struct DeviceCase {
  const char* name;
  // Pressed at the device choice, after kToPrintMenu.
  const char* keys;
  OutputKind device;
  int bar_row;  // the row of its choice in the box
};

class DeviceChoiceTest : public FlowTest, public ::testing::WithParamInterface<DeviceCase> {};

// A device counts as chosen once the next question, the first team's name, is in the prompt box.
// The box of choices is still on the screen then, so the bar can be checked after the choice.
TEST_P(DeviceChoiceTest, KeysChooseTheDevice) {
  WriteStandardLeague();
  const DeviceCase& c = GetParam();
  EXPECT_FALSE(RunScript(std::string(kToPrintMenu) + c.keys));
  EXPECT_EQ(BoxMessage(), "TEAM 1 NAME:") << Dump();
  // The pointer is null until a device is chosen, so the test has to stop here before reading kind
  // through it.
  ASSERT_NE(p.ChosenOutput, nullptr);
  EXPECT_EQ(p.ChosenOutput->kind, c.device);
  EXPECT_TRUE(RowAttr(c.bar_row, 30, 20, kBarAttr));  // stays highlighted
  EXPECT_EQ(backend.beeps(), 0);
}

// The name of each row becomes the end of the test's name, so it must be unique and made of
// letters, digits or underscores. A digit chooses at once only while the bar is on the first item:
// in "+ 3 1 ENTER" the bar moves to row 8, both digits are ignored and RETURN takes the disk,
// while "+ - 3" is back on row 7 and takes the screen.
INSTANTIATE_TEST_SUITE_P(
    Setup, DeviceChoiceTest,
    ::testing::Values(DeviceCase{"ReturnTakesPrinter", "ENTER", OutputKind::Printer, 7},
                      DeviceCase{"EscTakesTheHighlightedDevice", "ESC", OutputKind::Printer, 7},
                      DeviceCase{"TwoAtOnceTakesDisk", "2", OutputKind::File, 8},
                      DeviceCase{"ThreeAtOnceTakesScreen", "3", OutputKind::Screen, 9},
                      DeviceCase{"EscAfterPlusTakesDisk", "+ ESC", OutputKind::File, 8},
                      DeviceCase{"DigitsIgnoredOffTheFirstItem", "+ 3 1 ENTER", OutputKind::File,
                                 8},
                      DeviceCase{"DigitsWorkBackOnTheFirstItem", "+ - 3", OutputKind::Screen, 9},
                      DeviceCase{"BarDoesNotWrap", "- + + + ENTER", OutputKind::Screen, 9},
                      DeviceCase{"NoSuchDigitOrLetter", "4 0 X F1 ENTER", OutputKind::Printer, 7}),
    [](const auto& info) { return std::string(info.param.name); });

struct TeamCase {
  const char* name;
  const char* keys;  // typed at "TEAM 1 NAME:"
  std::string box;
  // Kept apart from box because the message may be gone by the end of the script: after "NOPE
  // ENTER ENTER" the box asks for the team again, yet the refusal was shown on the way.
  bool refused;  // "NO SUCH TEAM! - PRESS RETURN" was shown
};

class FirstTeamTest : public FlowTest, public ::testing::WithParamInterface<TeamCase> {};

// The device is taken with RETURN first, so the keys of the row begin in the empty field of the
// first team.
TEST_P(FirstTeamTest, ATeamIsTakenByItsWholeNameInCapitals) {
  WriteStandardLeague();
  const TeamCase& c = GetParam();
  EXPECT_FALSE(RunScript(std::string(kToPrintMenu) + "ENTER " + c.keys));
  EXPECT_EQ(BoxMessage(), c.box) << Dump();
  EXPECT_EQ(backend.showed("NO SUCH TEAM! - PRESS RETURN"), c.refused) << Dump();
}

// Quotes in a script keep a text with blanks together, since a blank otherwise parts one key from
// the next. An empty field is no wrong name: it is asked for again without the message. A trailing
// blank does count, so "ALLEYCATS " is refused although ALLEYCATS exists.
INSTANTIATE_TEST_SUITE_P(
    Setup, FirstTeamTest,
    ::testing::Values(
        TeamCase{"KnownTeam", "ALLEYCATS ENTER", "LANE NUMBER:", false},
        TeamCase{"KnownTeamWithBlank", "\"PIN PALS\" ENTER", "LANE NUMBER:", false},
        TeamCase{"Prefix", "ALLEY ENTER", "NO SUCH TEAM! - PRESS RETURN", true},
        TeamCase{"TrailingBlank", "\"ALLEYCATS \" ENTER", "NO SUCH TEAM! - PRESS RETURN", true},
        TeamCase{"StoredInSmallLetters", "STRIKERS ENTER", "LANE NUMBER:", false},
        TeamCase{"StarIsLookedUp", "* ENTER", "NO SUCH TEAM! - PRESS RETURN", true},
        TeamCase{"EmptyAsksAgainWithoutMessage", "ENTER", "TEAM 1 NAME:", false},
        TeamCase{"OnlyReturnLeavesTheMessage", "NOPE ENTER ESC X", "NO SUCH TEAM! - PRESS RETURN",
                 true},
        TeamCase{"AskedAgainAfterTheMessage", "NOPE ENTER ENTER", "TEAM 1 NAME:", true},
        TeamCase{"SecondTryFound", "NOPE ENTER ENTER ALLEYCATS ENTER", "LANE NUMBER:", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A team is taken by the league's own name, whatever the case typed; a name
// longer than the field by the 14 characters it holds, unless another team
// begins with them too.
struct ChosenTeamCase {
  const char* name;
  const char* keys;  // typed at "TEAM 1 NAME:"
  // Compared with Match.team1 as it stands, so "" also checks that a refused name leaves the
  // answer empty.
  const char* team;  // the team taken; "" for none
};

class ChosenTeamTest : public FlowTest, public ::testing::WithParamInterface<ChosenTeamCase> {};

TEST_P(ChosenTeamTest, TheLeaguesOwnNameIsTaken) {
  // One bowler for four teams gives (1 + 4 - 1) / 4 = 1 record per team, so the file gets three
  // filler records after ABLE.
  WriteLeague("LEAGUE", "LONG NAMES",
              {"ROLLING THUNDER", "STRIKE FORCE ONE", "STRIKE FORCE ONES", "Strikers"},
              {{"ABLE", "ANN", "ROLLING THUNDER", "150"}});
  const ChosenTeamCase& c = GetParam();
  EXPECT_FALSE(RunScript(std::string(kToPrintMenu) + "ENTER " + c.keys + " ENTER"));
  const bool taken = *c.team != '\0';
  EXPECT_EQ(BoxMessage(), taken ? "LANE NUMBER:" : "NO SUCH TEAM! - PRESS RETURN") << Dump();
  EXPECT_EQ(p.Match.team1, c.team);
}

// The field cuts what is typed to 14 characters. "ROLLING THUNDER" has 15 and arrives as "ROLLING
// THUNDE", which one team begins with, so that team is taken under its full name. "STRIKE FORCE
// ONE" arrives as "STRIKE FORCE O", which fits two teams, and is refused although one of them has
// exactly the name typed. "ROLLING" does not fill the field, so it is looked up as a whole name.
INSTANTIATE_TEST_SUITE_P(
    Setup, ChosenTeamTest,
    ::testing::Values(ChosenTeamCase{"SmallLetters", "STRIKERS", "Strikers"},
                      ChosenTeamCase{"LongerThanTheField", "\"ROLLING THUNDER\"",
                                     "ROLLING THUNDER"},
                      ChosenTeamCase{"TwoBeginAlike", "\"STRIKE FORCE ONE\"", ""},
                      ChosenTeamCase{"ABeginningShorterThanTheField", "ROLLING", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, NoSuchTeamIsShownInRed) {
  WriteStandardLeague();
  EXPECT_FALSE(RunScript(std::string(kToPrintMenu) + "ENTER NOPE ENTER"));
  // 28 columns of message: a box from column 26, the text from column 28.
  EXPECT_EQ(Text(22, 28, 28), "NO SUCH TEAM! - PRESS RETURN") << Dump();
  // Attribute 4 is red on black; other prompts use 15 for their text.
  EXPECT_TRUE(RowAttr(22, 28, 28, 4));
}

struct LaneCase {
  const char* name;
  const char* keys;          // typed at "LANE NUMBER:"
  // Differs from lane1 when the field is left empty: the answer stays "" and the blank line to
  // write on comes from FirstLane.
  std::string taken;         // what the field took
  std::string lane1, lane2;  // the lanes of the two sheets
};

class LaneTest : public FlowTest, public ::testing::WithParamInterface<LaneCase> {};

// The lane is typed once, for the first team. The second lane is worked out from the first, so
// both are checked through the same two calls, FirstLane and then SecondLane on its result.
TEST_P(LaneTest, SecondTeamPlaysOnTheNextLane) {
  WriteStandardLeague();
  const LaneCase& c = GetParam();
  EXPECT_FALSE(RunScript(std::string(kToPrintMenu) + "ENTER ALLEYCATS ENTER " + c.keys +
                         " ENTER \"PIN PALS\" ENTER"));
  EXPECT_EQ(BoxMessage(), "ROUND AVERAGES (Y/N):") << Dump();
  EXPECT_EQ(p.Match.team1, "ALLEYCATS");
  EXPECT_EQ(p.Match.team2, "PIN PALS");
  EXPECT_EQ(p.Match.lane, c.taken);
  EXPECT_EQ(FirstLane(p.Match.lane), c.lane1);
  EXPECT_EQ(SecondLane(FirstLane(p.Match.lane)), c.lane2);
}

// The first lane keeps the text as typed, while the second is a number counted up: "07" gives "07"
// and "8". The limit of two digits holds for the field alone, so 99 is followed by 100. In "123"
// the third digit is dropped, giving 12 and 13. With no lane typed there is nothing to count from,
// and both sheets get "____".
INSTANTIATE_TEST_SUITE_P(Setup, LaneTest,
                         ::testing::Values(LaneCase{"Seven", "7", "7", "7", "8"},
                                           LaneCase{"LeadingZero", "07", "07", "07", "8"},
                                           LaneCase{"Zero", "0", "0", "0", "1"},
                                           LaneCase{"NinetyNine", "99", "99", "99", "100"},
                                           LaneCase{"TwoDigitsAtMost", "123", "12", "12", "13"},
                                           LaneCase{"DigitsOnly", "A 5", "5", "5", "6"},
                                           LaneCase{"Empty", "", "", "____", "____"}),
                         [](const auto& info) { return std::string(info.param.name); });

// RETURN in an empty field has a meaning here that it lacks at the first team: it stands for no
// opponent and goes on to the options. The answer is then kNoTeam, not an empty string.
TEST_F(FlowTest, EmptySecondTeamMeansOneSheet) {
  WriteStandardLeague();
  EXPECT_FALSE(RunScript(std::string(kToPrintMenu) + "ENTER ALLEYCATS ENTER 7 ENTER ENTER"));
  EXPECT_EQ(BoxMessage(), "ROUND AVERAGES (Y/N):") << Dump();
  EXPECT_EQ(p.Match.team2, kNoTeam);
  EXPECT_EQ(p.Match.lane, "7");
}

// The last ENTER of the script only answers the message, so the program must be waiting in the
// second team's field with the first team and the lane still in place.
TEST_F(FlowTest, UnknownSecondTeamAsksOnlyThatTeamAgain) {
  WriteStandardLeague();
  EXPECT_FALSE(
      RunScript(std::string(kToPrintMenu) + "ENTER ALLEYCATS ENTER 7 ENTER NOPE ENTER ENTER"));
  EXPECT_EQ(BoxMessage(), "TEAM 2 NAME:") << Dump();
  const auto refused =
      std::find(backend.messages.begin(), backend.messages.end(), "NO SUCH TEAM! - PRESS RETURN");
  // If the message had never been shown, the search below would start at the end, find nothing and
  // pass without having tested anything.
  ASSERT_NE(refused, backend.messages.end());
  // The search starts at the refusal because the lane question was rightly shown once before it. A
  // second one after it would mean that the setup had gone back too far.
  EXPECT_EQ(std::find(refused, backend.messages.end(), "LANE NUMBER:"), backend.messages.end());
  EXPECT_EQ(p.Match.team1, "ALLEYCATS");
  EXPECT_EQ(p.Match.lane, "7");
}

// The second name is looked up in the league without regard to the first, so a duplicate is no
// error.
TEST_F(FlowTest, SameTeamMayPlayBothSides) {
  WriteStandardLeague();
  EXPECT_FALSE(
      RunScript(std::string(kToPrintMenu) + "ENTER ALLEYCATS ENTER 7 ENTER ALLEYCATS ENTER"));
  EXPECT_EQ(BoxMessage(), "ROUND AVERAGES (Y/N):") << Dump();
  EXPECT_EQ(p.Match.team2, "ALLEYCATS");
}

struct OptionCase {
  const char* name;
  const char* device;   // key at the device menu
  const char* answers;  // typed at the option questions
  bool round, sort, eject;
  // The question belongs to the printer. For the other devices eject must come out false although
  // its default is true, so the value alone would not tell whether it had been asked.
  bool eject_asked;
};

class OptionTest : public FlowTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTest, AnswersReplaceAndEmptyKeepsTheDefaults) {
  WriteStandardLeague();
  const OptionCase& c = GetParam();
  // The empty ENTER after the lane declines a second team, which brings the program to the first
  // option with the least typing.
  EXPECT_FALSE(RunScript(std::string(kToPrintMenu) + c.device + " ALLEYCATS ENTER 7 ENTER ENTER " +
                         c.answers));
  EXPECT_EQ(BoxMessage(), "'A' FOR ABORT, OTHER TO PRINT") << Dump();
  EXPECT_EQ(p.Match.options.round_averages, c.round);
  EXPECT_EQ(p.Match.options.sort_by_average, c.sort);
  EXPECT_EQ(p.Match.options.eject_page, c.eject);
  EXPECT_EQ(backend.showed("EJECT PAGE (Y/N):"), c.eject_asked);
  // Other messages may come between or after these, so the check fits the printer's three
  // questions as well as the two of the other devices.
  EXPECT_TRUE(backend.showed_in_order({"ROUND AVERAGES (Y/N):", "SORT BY AVERAGE (Y/N):"}));
}

// The row of bare ENTERs gives the defaults: no rounding, sorting on, eject on. A plus answers yes
// and a minus no, just as Y and N do. Small letters are accepted here, unlike at the confirmation
// that follows.
INSTANTIATE_TEST_SUITE_P(
    Setup, OptionTest,
    ::testing::Values(
        OptionCase{"PrinterDefaults", "1", "ENTER ENTER ENTER", false, true, true, true},
        OptionCase{"PrinterPlusMinus", "1", "+ ENTER - ENTER - ENTER", true, false, false, true},
        OptionCase{"PrinterLetters", "1", "Y ENTER N ENTER Y ENTER", true, false, true, true},
        OptionCase{"SmallLettersTakenAsCapitals", "1", "y ENTER n ENTER n ENTER", true, false,
                   false, true},
        OptionCase{"DiskNeverEjects", "2", "ENTER ENTER", false, true, false, false},
        OptionCase{"ScreenNeverEjects", "3", "Y ENTER Y ENTER", true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct BackOutCase {
  const char* name;
  const char* keys;  // typed after choosing the printer
};

class BackOutTest : public FlowTest, public ::testing::WithParamInterface<BackOutCase> {};

// The exit menu uses the same box as the print menu, so the title on row 1 is what tells them
// apart. Its bar starts on the first choice, row 7, and the cursor of the field that was left must
// be hidden again.
TEST_P(BackOutTest, EntersTheExitMenu) {
  WriteStandardLeague();
  EXPECT_FALSE(RunScript(std::string(kToPrintMenu) + "ENTER " + GetParam().keys));
  EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
  EXPECT_TRUE(RowAttr(7, 30, 20, kBarAttr));
  EXPECT_FALSE(con.grid().cursor().visible);
}

// Each ENTER after ALLEYCATS leaves one more answer empty or at its default: lane, second team,
// rounding, sorting, eject. Counting them gives the question at which ESC arrives. Text already
// typed, such as "AB", "1" or "PI", does not hold ESC back. At the confirmation it is the capital
// A that backs out, as ESC is ignored there.
INSTANTIATE_TEST_SUITE_P(
    Setup, BackOutTest,
    ::testing::Values(BackOutCase{"EscAtFirstTeamWithText", "AB ESC"},
                      BackOutCase{"EscAtLane", "ALLEYCATS ENTER 1 ESC"},
                      BackOutCase{"EscAtSecondTeam", "ALLEYCATS ENTER ENTER PI ESC"},
                      BackOutCase{"EscAtRound", "ALLEYCATS ENTER ENTER ENTER ESC"},
                      BackOutCase{"EscAtSort", "ALLEYCATS ENTER ENTER ENTER ENTER ESC"},
                      BackOutCase{"EscAtEject", "ALLEYCATS ENTER ENTER ENTER ENTER ENTER Y ESC"},
                      BackOutCase{"CapitalAAtConfirmation",
                                  "ALLEYCATS ENTER ENTER ENTER ENTER ENTER ENTER A"}),
    [](const auto& info) { return std::string(info.param.name); });

// To the disk: team ALLEYCATS alone on lane 7, rounding on; then the keys
// at "'A' FOR ABORT, OTHER TO PRINT".
const std::string kToDiskConfirm =
    std::string(kToPrintMenu) + "2 ALLEYCATS ENTER 7 ENTER ENTER Y ENTER ENTER ";

// Unlike the option fields, this prompt does not turn small letters into capitals, so "a" neither
// aborts nor prints. The ignored keys must also stay silent.
TEST_F(FlowTest, ConfirmationIgnoresEveryKeyButReturnAndCapitalA) {
  WriteStandardLeague();
  EXPECT_FALSE(RunScript(kToDiskConfirm + "a ESC X F1 SPACE BACKSPACE"));
  EXPECT_EQ(BoxMessage(), "'A' FOR ABORT, OTHER TO PRINT") << Dump();
  EXPECT_EQ(backend.beeps(), 0);
}

// The "a" before RETURN shows that an ignored key is not remembered: the disk output goes on to
// its name as if RETURN had come alone.
TEST_F(FlowTest, ReturnAtConfirmationAsksForTheSheetName) {
  WriteStandardLeague();
  EXPECT_FALSE(RunScript(kToDiskConfirm + "a ENTER"));
  EXPECT_EQ(BoxMessage(), "SHEET NAME:") << Dump();
}

struct EmptySheetNameCase {
  const char* name;
  const char* keys;
};

class EmptySheetNameTest : public FlowTest,
                           public ::testing::WithParamInterface<EmptySheetNameCase> {};

// At this field RETURN and ESC do the same when nothing is typed: no file is opened, and the
// program returns to the device choice instead of the exit menu.
TEST_P(EmptySheetNameTest, StartsTheSetupAfresh) {
  WriteStandardLeague();
  EXPECT_FALSE(RunScript(kToDiskConfirm + "ENTER " + GetParam().keys));
  EXPECT_EQ(BoxMessage(), "SELECT OUTPUT DEVICE") << Dump();
  EXPECT_TRUE(RowAttr(7, 30, 20, kBarAttr));
  // The answers as the reset leaves them.
  EXPECT_EQ(p.ChosenOutput, nullptr);
  EXPECT_EQ(p.Match.team1, "");
  EXPECT_EQ(p.Match.team2, kNoTeam);
  EXPECT_EQ(p.Match.lane, "");
  // The script answered Y to rounding, so false can only come from the reset.
  EXPECT_FALSE(p.Match.options.round_averages);
  EXPECT_TRUE(p.Match.options.sort_by_average);
  EXPECT_TRUE(p.Match.options.eject_page);
  EXPECT_FALSE(con.channel_open(1));
  // The name is completed with .CAP, so an empty name that slipped through would leave a file
  // called just that.
  EXPECT_FALSE(std::filesystem::exists(".CAP"));
}

INSTANTIATE_TEST_SUITE_P(Setup, EmptySheetNameTest,
                         ::testing::Values(EmptySheetNameCase{"Return", "ENTER"},
                                           EmptySheetNameCase{"Esc", "ESC"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ESC closes this field as RETURN does, keeping the text, so ABC is taken as the name and the
// sheet is written. This differs from the fields before it, where ESC leaves for the exit menu
// whatever was typed.
TEST_F(FlowTest, EscAtSheetNameWritesWhatWasTyped) {
  WriteStandardLeague();
  EXPECT_FALSE(RunScript(kToDiskConfirm + "ENTER ABC ESC"));
  ASSERT_TRUE(std::filesystem::exists("ABC.CAP")) << Dump();
  const std::string sheet = ReadFile("ABC.CAP");
  EXPECT_EQ(sheet.find("TUESDAY LEAGUE"), 32u);  // the centred heading comes first
  EXPECT_NE(sheet.find("ALLEYCATS"), std::string::npos);
  EXPECT_TRUE(backend.showed_in_order({"SHEET NAME:", "PRINTING ..."}));
  EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
  EXPECT_FALSE(con.trap_is_on(1));
  EXPECT_FALSE(con.channel_open(1));
}

TEST_F(FlowTest, ScreenOutputClearsTheScreenAndShowsNoPrintingBox) {
  WriteStandardLeague();
  // The five ENTERs after the 7 close the lane, decline a second team, keep rounding and sorting,
  // and confirm. The screen asks for no eject and no name, so the next two go to the holds.
  EXPECT_FALSE(
      RunScript(std::string(kToPrintMenu) + "3 ALLEYCATS ENTER 7 ENTER ENTER ENTER ENTER ENTER " +
                "ENTER ENTER"));  // the run of 25 lines holds at its full screen and its end
  const auto confirm =
      std::find(backend.messages.begin(), backend.messages.end(), "'A' FOR ABORT, OTHER TO PRINT");
  ASSERT_NE(confirm, backend.messages.end()) << Dump();
  // The search starts at the confirmation, the last prompt before the output, and runs to the end
  // of the run.
  EXPECT_EQ(std::find(confirm, backend.messages.end(), "PRINTING ..."), backend.messages.end());
  EXPECT_GT(backend.first_output_step, 0u);  // F1 was on while the sheets were written
  EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
}

// ---- opening the output: the recoveries ---------------------------------------

TEST_F(FlowTest, SheetNameThatCannotBeCreatedIsAskedForAgain) {
  WriteStandardLeague();
  // A directory that already has the file's name makes the creation fail for real, so this path is
  // tested without a fault plan.
  std::filesystem::create_directory("BAD.CAP");
  // After BAD one ENTER answers the message and the name is asked for again; GOOD then goes into
  // an empty field.
  EXPECT_FALSE(RunScript(kToDiskConfirm + "ENTER BAD ENTER ENTER GOOD ENTER"));
  EXPECT_TRUE(backend.showed_in_order(
      {"SHEET NAME:", "PATH/FILE ACCESS ERROR - PRESS RETURN", "SHEET NAME:", "PRINTING ..."}))
      << Dump();
  // The answers given before the failed open still hold.
  EXPECT_NE(ReadFile("GOOD.CAP").find("LANE: 7"), std::string::npos) << Dump();
  EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
}

// ESC and X must not dismiss the message. While it waits, the failed open has already been cleared
// up: channel 1 is closed, the F1 trap is off and the usual trap mode is back.
TEST_F(FlowTest, FailedSheetFileMessageWaitsForReturn) {
  WriteStandardLeague();
  std::filesystem::create_directory("BAD.CAP");
  EXPECT_FALSE(RunScript(kToDiskConfirm + "ENTER BAD ENTER ESC X"));
  EXPECT_EQ(BoxMessage(), "PATH/FILE ACCESS ERROR - PRESS RETURN") << Dump();
  EXPECT_FALSE(con.channel_open(1));
  EXPECT_FALSE(con.trap_is_on(1));
  EXPECT_EQ(backend.trap_mode_at_last_read, TrapMode::ReportAndEnd);
}

// The printer of this host is unavailable: its message, then the device
// choice again, with the options answered before as the defaults.
TEST_F(FlowTest, UnavailablePrinterReturnsToTheDeviceChoiceKeepingTheAnswers) {
  WriteStandardLeague();
  // The first open fails as on a host without a printer; any later one would succeed.
  printer.unavailable_opens = 1;
  // Each option is answered with the opposite of its default, Y, N and N against no, yes and yes.
  // Kept answers can therefore not be mistaken for a reset.
  const std::string first_pass = "1 ALLEYCATS ENTER 7 ENTER ENTER Y ENTER N ENTER N ENTER ENTER ";
  EXPECT_FALSE(RunScript(std::string(kToPrintMenu) + first_pass + "ENTER"));
  EXPECT_TRUE(
      backend.showed_in_order({"'A' FOR ABORT, OTHER TO PRINT",
                               "DEVICE IS UNAVAILABLE. - PRESS RETURN", "SELECT OUTPUT DEVICE"}))
      << Dump();
  EXPECT_EQ(BoxMessage(), "SELECT OUTPUT DEVICE");
  EXPECT_EQ(Text(1, 35, 10), "PRINT MENU");
  EXPECT_EQ(Text(7, 29, 22), "║ 1) PRINTER         ║");
  EXPECT_TRUE(RowAttr(7, 30, 20, kBarAttr));
  // The bar is a matter of colour alone, so the row below is checked too, to show that just one
  // choice is highlighted.
  EXPECT_TRUE(RowAttr(8, 30, 20, kMenuAttr));
  EXPECT_TRUE(p.Match.options.round_averages);
  EXPECT_FALSE(p.Match.options.sort_by_average);
  EXPECT_FALSE(p.Match.options.eject_page);
  EXPECT_FALSE(con.channel_open(1));
  EXPECT_EQ(backend.trap_mode_at_last_read, TrapMode::ReportAndEnd);
}

TEST_F(FlowTest, PrinterThatComesBackPrintsWithTheKeptAnswers) {
  WriteStandardLeague();
  printer.unavailable_opens = 1;
  const std::string first_pass = "1 ALLEYCATS ENTER 7 ENTER ENTER Y ENTER N ENTER N ENTER ENTER ";
  // The team and lane are typed again, and the three options are passed with ENTER so that they
  // take their kept values. Lane 9 instead of 7 marks the printed sheet as the work of this second
  // pass.
  const std::string second_pass = "1 ALLEYCATS ENTER 9 ENTER ENTER ENTER ENTER ENTER ENTER ";
  EXPECT_FALSE(RunScript(std::string(kToPrintMenu) + first_pass + "ENTER " + second_pass));
  EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
  EXPECT_TRUE(p.Match.options.round_averages);
  EXPECT_FALSE(p.Match.options.sort_by_average);
  EXPECT_FALSE(p.Match.options.eject_page);
  EXPECT_NE(printer.printed.find("LANE: 9"), std::string::npos) << printer.printed;
  // A form feed is what ejects the page, so none may be among the printed bytes.
  EXPECT_EQ(printer.printed.find('\f'), std::string::npos);  // the kept "N" holds
}

// The failable steps a clean run of the script goes through, in order.
std::vector<Location> FailableSteps(const std::string& script) {
  // A session of its own leaves the fixture's program and console untouched for the real run. It
  // shares the current directory, though: the league must be written before the call, and a sheet
  // the script writes stays there for the caller to remove.
  Session probe;
  FaultPlan plan;
  // The console is given the address of the plan and notes each failable step in its sites. With
  // no fail_at set, the run goes through without a fault.
  probe.con.set_fault_plan(&plan);
  EXPECT_FALSE(probe.RunScript(script)) << probe.Dump();
  return plan.sites;
}

// The number of the first failable step at loc, counted from 1.
long FirstStepAt(const std::vector<Location>& steps, Loc loc) {
  const auto at = std::find(steps.begin(), steps.end(), loc);
  // Zero stands for a step that was not reached, which is free because counting starts at 1: a
  // first match at index 4 gives 5. The result can be used as fail_at directly, but a caller has
  // to check for zero first.
  return at == steps.end() ? 0 : static_cast<long>(at - steps.begin()) + 1;
}

struct OpenFailureCase {
  const char* name;
  char device;  // the key at the device menu
  int code;
  std::string message;
  std::string next;   // the prompt after RETURN
  bool answers_kept;  // the options answered stay as defaults
};

class OpenFailureTest : public FlowTest, public ::testing::WithParamInterface<OpenFailureCase> {};

// Whatever the open fails with, the program reports it and goes on: the disk
// asks for the name again, the printer for the device, the screen starts over.
TEST_P(OpenFailureTest, IsReportedAndRecoveredFrom) {
  WriteStandardLeague();
  const OpenFailureCase& c = GetParam();
  // Up to the key that opens the output: rounding on, the other answers empty.
  std::string run =
      std::string(kToPrintMenu) + c.device + " ALLEYCATS ENTER 7 ENTER ENTER Y ENTER ENTER ";
  // The printer has one question more than the others. Without this key its last ENTER would
  // answer the eject question and the output would not be opened.
  if (c.device == '1') run += "ENTER ";  // eject page
  run += "ENTER";                        // print
  // The text so far ends in ENTER without a blank, hence the blank before OUT.
  if (c.device == '2') run += " OUT ENTER";
  FaultPlan plan;
  // The clean run and the failing one must use the same keys up to the open, since the step is
  // known by its number alone.
  plan.fail_at = FirstStepAt(FailableSteps(run), Loc::OutputOpen);
  plan.code = c.code;
  ASSERT_GT(plan.fail_at, 0);
  // The clean run to the disk has left this file behind. For the printer and the screen there is
  // nothing to remove, which is no error.
  std::filesystem::remove("OUT.CAP");
  con.set_fault_plan(&plan);

  EXPECT_FALSE(RunScript(run + " ENTER"));

  EXPECT_TRUE(backend.showed_in_order({c.message, c.next})) << Dump();
  EXPECT_EQ(BoxMessage(), c.next) << Dump();
  // Rounding was answered Y and is off by default, so its value tells a kept answer from a fresh
  // start.
  EXPECT_EQ(p.Match.options.round_averages, c.answers_kept);
  EXPECT_FALSE(con.channel_open(1));
  EXPECT_FALSE(con.trap_is_on(1));
  EXPECT_EQ(backend.trap_mode_at_last_read, TrapMode::ReportAndEnd);
}

// The code decides the message and the device decides where the program goes on: 58 and 71 on the
// disk both lead back to the name, 24 and 25 on the printer to the device choice. The screen shows
// the device choice too, but with its answers reset.
INSTANTIATE_TEST_SUITE_P(
    Setup, OpenFailureTest,
    ::testing::Values(OpenFailureCase{"FileExists", '2', 58, "FILE EXISTS - PRESS RETURN",
                                      "SHEET NAME:", true},
                      OpenFailureCase{"DiskNotReady", '2', 71, "DISK NOT READY - PRESS RETURN",
                                      "SHEET NAME:", true},
                      OpenFailureCase{"PrinterFault", '1', 25, "DEVICE FAULT - PRESS RETURN",
                                      "SELECT OUTPUT DEVICE", true},
                      OpenFailureCase{"PrinterTimeout", '1', 24, "DEVICE TIMEOUT - PRESS RETURN",
                                      "SELECT OUTPUT DEVICE", true},
                      OpenFailureCase{"ScreenStartsOver", '3', 57, "DISK I/O ERROR - PRESS RETURN",
                                      "SELECT OUTPUT DEVICE", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a failure while the sheets are written -------------------------------------

TEST_F(FlowTest, WriteFailureReportsAndReturnsToAFreshPrintMenu) {
  WriteStandardLeague();
  const std::string run =
      std::string(kToPrintMenu) +
      "2 ALLEYCATS ENTER 7 ENTER \"PIN PALS\" ENTER Y ENTER ENTER ENTER OUT ENTER ";
  // A clean run tells where the sheet writes are and what the whole file is.
  const std::vector<Location> steps = FailableSteps(run);
  // Read before the removal; the check at the end of the test uses it to show that the same keys
  // do produce a sheet when nothing fails.
  const std::string whole = ReadFile("OUT.CAP");
  std::filesystem::remove("OUT.CAP");
  std::vector<long> writes;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const int n = location_number(steps[i]);
    // The sheet's writes are picked by a range of location numbers, from the heading up to but not
    // including the form feed. This relies on the order of the Loc values: a new write location
    // has to be numbered between these two to be counted.
    if (n >= location_number(Loc::SheetHeading) && n < location_number(Loc::SheetFormFeed))
      writes.push_back(static_cast<long>(i) + 1);
  }
  ASSERT_GT(writes.size(), 10u);
  // The middle write is chosen so that part of the sheet is already out when the fault comes and
  // part is still to follow. With 40 writes it would be the one at index 20.
  const long fail_at = writes[writes.size() / 2];
  FaultPlan plan;
  plan.fail_at = fail_at;
  plan.code = 61;
  con.set_fault_plan(&plan);

  // ENTER answers the message, F1 is pressed at the device choice where it must do nothing, and 2
  // takes the disk again. F1 would start a pause if its trap had been left on.
  EXPECT_FALSE(RunScript(run + "ENTER F1 2"));

  EXPECT_TRUE(backend.showed_in_order(
      {"PRINTING ...", "DISK FULL - PRESS RETURN", "SELECT OUTPUT DEVICE", "TEAM 1 NAME:"}))
      << Dump();
  EXPECT_EQ(BoxMessage(), "TEAM 1 NAME:");
  // Back at the setup: F1 is an ordinary key again, the choices start afresh.
  EXPECT_TRUE(backend.pauses.empty());
  EXPECT_FALSE(con.trap_is_on(1));
  EXPECT_FALSE(con.channel_open(1));
  ASSERT_NE(p.ChosenOutput, nullptr);
  EXPECT_EQ(p.ChosenOutput->kind, OutputKind::File);
  // The device is set because the script chose it anew; the rest must be as after a reset,
  // although the failed run had two teams and rounding on.
  EXPECT_EQ(p.Match.team1, "");
  EXPECT_EQ(p.Match.team2, kNoTeam);
  EXPECT_FALSE(p.Match.options.round_averages);
  EXPECT_EQ(backend.trap_mode_at_last_read, TrapMode::ReportAndEnd);
  // No half-written file takes the sheet's name, and no temporary file stays.
  EXPECT_FALSE(std::filesystem::exists("OUT.CAP"));
  // A name that merely contains OUT.CAP fails as well, which catches a temporary file named after
  // the sheet with something added.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_EQ(entry.path().filename().string().find("OUT.CAP"), std::string::npos) << entry.path();
  EXPECT_FALSE(whole.empty());
}

// The name is accepted because this league really has such a team, while in the standard league
// the same key is refused. The run then ends normally at the exit menu with a file that has the
// league's title but no team sheet, which the absence of "LANE:" shows.
TEST_F(FlowTest, LeagueWithATeamNamedStarWritesOnlyTheHeading) {
  WriteLeague("STAR", "STARS", {"*"}, {{"ODD", "ONE", "*", "100"}});
  EXPECT_FALSE(RunScript("ENTER STAR ENTER 2 * ENTER ENTER ENTER ENTER ENTER ENTER S ENTER"));
  EXPECT_EQ(p.Match.team1, "*");
  EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
  ASSERT_TRUE(std::filesystem::exists("S.CAP"));
  const std::string sheet = ReadFile("S.CAP");
  EXPECT_NE(sheet.find("STARS"), std::string::npos);
  EXPECT_EQ(sheet.find("LANE:"), std::string::npos);
}

}  // namespace
}  // namespace pt::sheet::testing
