// The launcher's way through its screens: the confirmation, the presence
// check's two outcomes, the program run, a failed run and the end on ESC.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "launcher/locations.h"
#include "launcher_fixture.h"
#include "toolkit/dialogs/error_trap.h"

namespace pt::launcher::testing {
namespace {

using Stop = LauncherRun::Stop;

const std::string kHelpRow23 =
    std::string(24, ' ') + "USE   +/-   KEYS TO MOVE CURSOR" + std::string(25, ' ');

// The menu freshly drawn: bar on the first item, help lines in place of any prompt.
::testing::AssertionResult MenuRedrawn(const LauncherRun& l) {
  if (l.bar_rows() != std::vector<int>{7} || l.row(23) != kHelpRow23 ||
      l.row(1).find("MAIN MENU") == std::string::npos)
    return ::testing::AssertionFailure() << "no fresh menu:\n" << l.dump();
  return ::testing::AssertionSuccess();
}

struct AnswerCase {
  const char* answer;
  bool runs;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << "answer \"" << c.answer << '"'; }

class Confirmation : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Confirmation, OnlyAYesInTheFieldRunsTheProgram) {
  const AnswerCase& c = GetParam();
  ScratchDir dir;
  dir.program("ptsheet");
  RecordingRunner runner;
  LauncherRun l(runner);
  // Down to PTSHEET, ENTER, the answer; then the launcher waits in the menu again.
  ASSERT_EQ(l.run(std::string("ENTER + ENTER ") + c.answer), Stop::WaitingForKey);
  EXPECT_EQ(runner.lines,
            c.runs ? std::vector<std::string>{"PTSHEET"} : std::vector<std::string>{});
  EXPECT_TRUE(MenuRedrawn(l));
  EXPECT_FALSE(l.grid().cursor().visible);
}

INSTANTIATE_TEST_SUITE_P(Answers, Confirmation,
                         ::testing::Values(AnswerCase{"Y ENTER", true}, AnswerCase{"+ ENTER", true},
                                           AnswerCase{"Y ESC", true},  // the text counts
                                           AnswerCase{"N ENTER", false},
                                           AnswerCase{"- ENTER", false}, AnswerCase{"ENTER", false},
                                           AnswerCase{"ESC", false},
                                           AnswerCase{"Y BACKSPACE ENTER", false},
                                           AnswerCase{"N ESC", false}));

TEST(ProgramStart, ShowsLoadingThenRunsTheBareNameOnTheHandedOverTerminal) {
  ScratchDir dir;
  dir.program("PTCONFIG.EXE");
  RecordingRunner runner;
  LauncherRun l(runner);
  runner.watch = &l.con;
  ASSERT_EQ(l.run("ENTER + + + ENTER Y ENTER"), Stop::WaitingForKey);
  ASSERT_EQ(runner.lines, std::vector<std::string>{"PTCONFIG"});
  EXPECT_NE(runner.shown.at(0).find("LOADING PTCONFIG.EXE"), std::string::npos);
  EXPECT_EQ(l.backend.suspends(), 1);
  EXPECT_TRUE(MenuRedrawn(l));
}

TEST(ProgramStart, MissingFileIsReportedUntilReturnThenAPresentOneRuns) {
  ScratchDir dir;
  dir.program("PtSheet.exe");
  RecordingRunner runner;

  {  // PTYEARS is not there: the message waits, in the normal colour.
    LauncherRun l(runner);
    ASSERT_EQ(l.run("ENTER + + ENTER Y ENTER"), Stop::WaitingForKey);
    const std::string message = "UNABLE TO FIND PTYEARS.EXE - PRESS RETURN";
    const std::size_t at = l.row(23).find(message);
    ASSERT_NE(at, std::string::npos) << l.dump();
    const int first = static_cast<int>(at) + 1;
    EXPECT_TRUE(
        CellsHaveAttr(l.grid(), 23, first, first + static_cast<int>(message.size()) - 1, 0x0F));
    EXPECT_TRUE(runner.lines.empty());
  }
  {  // Only RETURN leaves the message; the next check starts afresh and PTSHEET runs.
    LauncherRun l(runner);
    ASSERT_EQ(l.run("ENTER + + ENTER Y ENTER x ESC + ENTER + ENTER Y ENTER"), Stop::WaitingForKey);
    EXPECT_EQ(runner.lines, std::vector<std::string>{"PTSHEET"});
    EXPECT_TRUE(MenuRedrawn(l));
  }
}

// Under the message, just above the box: the folders it looked in, and for
// the suite's programs this package lacks, that each is a program of its own.
TEST(ProgramStart, MissingFileNamesTheFoldersAndWhatToDo) {
  ScratchDir dir;
  const std::string here = std::filesystem::current_path().string();
  const auto padded = [](const std::string& text) {
    return " " + text + std::string(79 - text.size(), ' ');
  };
  RecordingRunner runner;
  {
    LauncherRun l(runner, {".", "/opt/suite"});
    ASSERT_EQ(l.run("ENTER + + ENTER Y ENTER"), Stop::WaitingForKey);
    EXPECT_NE(l.row(23).find("UNABLE TO FIND PTYEARS.EXE - PRESS RETURN"), std::string::npos);
    EXPECT_EQ(l.row(18), padded("LOOKED IN " + here + ", /opt/suite")) << l.dump();
    EXPECT_EQ(l.row(19),
              padded("PTYEARS IS A SEPARATE PROGRAM OF THE SUITE, NOT PART OF THIS PACKAGE."));
    EXPECT_EQ(l.row(20), padded("PUT IT IN ONE OF THESE FOLDERS, AS ptyears OR PTYEARS.EXE."));
    EXPECT_EQ(l.row(21), std::string(80, ' '));
    for (int row = 18; row <= 20; ++row)
      EXPECT_TRUE(CellsHaveAttr(l.grid(), row, 2, 11, 0x0F)) << row;
  }
  {  // PTSHEET is this package's own: only where it looked. RETURN clears it all.
    LauncherRun l(runner, {".", "/opt/suite"});
    ASSERT_EQ(l.run("ENTER + ENTER Y ENTER"), Stop::WaitingForKey);
    EXPECT_EQ(l.row(20), padded("LOOKED IN " + here + ", /opt/suite")) << l.dump();
    EXPECT_EQ(l.row(19), std::string(80, ' '));
    ASSERT_EQ(l.run("ENTER"), Stop::WaitingForKey);
  }
  {
    LauncherRun l(runner, {"."});
    ASSERT_EQ(l.run("ENTER + ENTER Y ENTER ENTER"), Stop::WaitingForKey);
    EXPECT_TRUE(MenuRedrawn(l));
    EXPECT_EQ(l.row(20), std::string(80, ' ')) << l.dump();
  }
  EXPECT_TRUE(runner.lines.empty());
}

TEST(ProgramStart, InterpreterThatCannotStartIsReportedThenTheLauncherEnds) {
  ScratchDir dir;
  dir.program("ptsheet");
  RecordingRunner runner;
  runner.result = 7;  // no memory for the interpreter

  {  // The failure comes after a check, outside its recording: reported in red.
    LauncherRun l(runner);
    ASSERT_EQ(l.run("ENTER + ENTER Y ENTER"), Stop::WaitingForKey);
    const std::string message = "ERROR 7 @ LINE  202 - PRESS RETURN";
    const std::size_t at = l.row(23).find(message);
    ASSERT_NE(at, std::string::npos) << l.dump();
    EXPECT_EQ(l.grid().cell(23, static_cast<int>(at) + 1).attr, 0x04);
  }
  {
    LauncherRun l(runner);
    ASSERT_EQ(l.run("ENTER + ENTER Y ENTER ESC ENTER"), Stop::Ended);
    EXPECT_EQ(l.row(1), std::string(kEndNotice) + std::string(80 - kEndNotice.size(), ' '));
  }
}

TEST(LauncherEnd, EscInTheMenuEndsAtOnceWithTheNotice) {
  ScratchDir dir;
  RecordingRunner runner;
  LauncherRun l(runner);
  // Keys before ENTER at the title are dropped, ESC included.
  ASSERT_EQ(l.run("x ESC F1 ENTER ESC"), Stop::Ended);
  EXPECT_TRUE(runner.lines.empty());
  EXPECT_EQ(l.row(1), std::string(kEndNotice) + std::string(80 - kEndNotice.size(), ' '));
  for (int r = 2; r <= kRows; ++r) EXPECT_EQ(l.row(r), std::string(80, ' ')) << "row " << r;
  for (int r = 1; r <= kTextRows; ++r) EXPECT_TRUE(CellsHaveAttr(l.grid(), r, 1, 80, 0x07));
  EXPECT_EQ(l.grid().cursor().row, 2);
  EXPECT_TRUE(l.backend.script_done());
}

// The check on its own: the failure it returns for the files of the directories.
using Kind = ScratchDir::Kind;
struct CheckCase {
  const char* name;
  std::vector<FolderFile> here;   // files of the current directory
  std::vector<FolderFile> there;  // files of the launcher's directory
  int error_code;
};
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name << " with " << c.here.size() << "+" << c.there.size() << " files";
}

class PresenceCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PresenceCheck, RecordsTheFailureAndClosesTheChannel) {
  const CheckCase& c = GetParam();
  ScratchDir dir;
  const std::string there = dir.make_dir("install/bin");
  for (const FolderFile& f : c.here) dir.make(f.name, f.kind);
  for (const FolderFile& f : c.there) dir.make("install/bin/" + f.name, f.kind);

  HeadlessBackend backend;
  NoPrinter printer;
  RecordingRunner runner;
  Console con(backend, printer, runner);
  const ProgramFiles files({".", there});
  LauncherProgram p(con, files);
  ErrorTrap trap(p.Dialogs, std::nullopt, static_cast<int>(LauncherState::Ended));
  con.set_error_sink(&trap);
  p.ProgramName = c.name;
  p.Dialogs.ErrorCode = 99;  // a code from before must not count

  const std::optional<Failure> failed = CheckProgramFile(p);
  EXPECT_EQ(failed ? failed->code : 0, c.error_code);
  if (failed) {
    EXPECT_EQ(failed->location, Loc::ProgramCheckOpen);
  }
  EXPECT_EQ(p.Dialogs.TrapMode, TrapMode::ReportAndEnd) << "the recording mode ends with the check";
  EXPECT_FALSE(con.channel_open(1));
  EXPECT_EQ(con.grid().row_text(23), std::string(80, ' '));  // recorded, not shown
  con.set_error_sink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PresenceCheck,
    ::testing::Values(
        CheckCase{"PTSHEET", {{"ptsheet"}}, {}, 0}, CheckCase{"PTSHEET", {{"PTSHEET.EXE"}}, {}, 0},
        CheckCase{"PTSHEET", {{"PtSheet.exe", Kind::Elf}}, {}, 0},
        CheckCase{"PTSHEET", {}, {{"ptsheet"}}, 0}, CheckCase{"PTSHEET", {}, {}, 53},
        CheckCase{"PTSHEET", {{"ptsheet.txt"}, {"ptsheets"}, {"sheet"}}, {}, 53},
        CheckCase{"PTYEARS", {{"ptsheet"}}, {{"ptconfig"}}, 53},
        // What this host cannot run counts as missing, whatever its name says.
        CheckCase{"PTCONFIG", {{"PTCONFIG.EXE", Kind::DosImage}}, {}, 53},
        CheckCase{"PTSHEET", {{"ptsheet", Kind::Folder}}, {}, 53},
        CheckCase{"PTSHEET", {{"ptsheet", Kind::NotExecutable}}, {}, 53},
        // and the installed program is used instead.
        CheckCase{"PTSHEET", {{"PTSHEET.EXE", Kind::DosImage}}, {{"ptsheet", Kind::Elf}}, 0},
        CheckCase{"PTSHEET", {{"ptsheet", Kind::Folder}}, {{"ptsheet"}}, 0},
        CheckCase{"PTSHEET", {{"PTSHEET.EXE", Kind::Folder}}, {{"ptsheet"}}, 0}));

}  // namespace
}  // namespace pt::launcher::testing
