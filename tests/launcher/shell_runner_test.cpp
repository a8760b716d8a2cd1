// Running programs through the real interpreter: what runs, how an ended
// program is taken, the interrupt keys, and a whole launcher round trip.
#include "launcher/shell_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "launcher_fixture.h"
#include "toolkit/text/cp437.h"

namespace pt::launcher::testing {
namespace {

using Stop = LauncherRun::Stop;

std::string script(const std::string& body) { return "#!/bin/sh\n" + body + "\n"; }

// Sets PATH for its lifetime.
class PathScope {
 public:
  explicit PathScope(const std::string& path) {
    const char* old = std::getenv("PATH");
    saved_ = old != nullptr ? old : "";
    setenv("PATH", path.c_str(), 1);
  }
  ~PathScope() { setenv("PATH", saved_.c_str(), 1); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  std::string saved_;
};

TEST(ShellRunner, RunsTheLocatedFileEvenUnderAPathThatNeedsQuoting) {
  ScratchDir dir;
  const std::string odd = dir.make_dir("league o'brien $HOME");
  dir.write("league o'brien $HOME/PTYEARS.EXE", script("echo ran > ran.txt"), true);
  const ProgramFiles files({".", odd});
  ShellRunner runner(files);
  EXPECT_EQ(runner.run("PTYEARS"), 0);
  EXPECT_EQ(dir.read("ran.txt"), "ran\n");  // written in the current directory
}

TEST(ShellRunner, AProgramFoundNowhereIsLookedUpOnTheSearchPathInSmallLetters) {
  ScratchDir dir;
  dir.write("path-bin/ptconfig", script("echo from-path > ran.txt"), true);
  const ProgramFiles files({"."});
  ShellRunner runner(files);
  int result = -1;
  {
    const PathScope path(dir.path() + "/path-bin:/usr/bin:/bin");
    result = runner.run("PTCONFIG");
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dir.read("ran.txt"), "from-path\n");
}

TEST(ShellRunner, TheCommandLineIsOneWordForTheInterpreter) {
  ScratchDir dir;
  const PathScope path(dir.path() + "/no-programs:/usr/bin:/bin");
  const ProgramFiles files({"."});
  ShellRunner runner(files);
  // No program has that name: the interpreter finds none to start.
  EXPECT_EQ(runner.run("PTSHEET; touch injected"), 5);
  EXPECT_FALSE(dir.has("injected"));
}

// However the program ends once it has run, the run has simply ended.
class EndedProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(EndedProgram, IsNotReported) {
  ScratchDir dir;
  dir.write("ptsheet", script(GetParam()), true);
  const ProgramFiles files({"."});
  ShellRunner runner(files);
  EXPECT_EQ(runner.run("PTSHEET"), 0);
  EXPECT_TRUE(dir.has("started"));
}

INSTANTIATE_TEST_SUITE_P(Ends, EndedProgram,
                         ::testing::Values("touch started; exit 3", "touch started; exit 130",
                                           "touch started; kill -KILL $$",
                                           "touch started; kill -SEGV $$"));

// A program that could not be started at all is a failure of the run (5):
// the shell ends with 127 (nothing found) or 126 (found, not executable).
struct NotStartedCase {
  const char* what;
  std::string file;  // the program file's text, executable; "" none at all
  std::string interpreter = "/bin/sh";
};
void PrintTo(const NotStartedCase& c, std::ostream* os) { *os << c.what; }

class NotStartedProgram : public ::testing::TestWithParam<NotStartedCase> {};

TEST_P(NotStartedProgram, IsReported) {
  const NotStartedCase& c = GetParam();
  ScratchDir dir;
  // The search path is the test's own empty folder, whatever the machine
  // has installed; a program that starts marks it with a builtin.
  const PathScope path(dir.make_dir("no-programs"));
  if (!c.file.empty()) dir.write("ptsheet", c.file + "\necho > started\n", true);
  const ProgramFiles files({"."});
  ShellRunner runner(files,
                     c.interpreter == "/bin/sh" ? c.interpreter : dir.path() + c.interpreter);
  EXPECT_EQ(runner.run("PTSHEET"), 5);
  EXPECT_FALSE(dir.has("started"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, NotStartedProgram,
    ::testing::Values(NotStartedCase{"no program file, none on the search path", ""},
                      NotStartedCase{"a script whose interpreter is missing", "#!/no/such/sh"},
                      NotStartedCase{"a script whose interpreter is a folder", "#!/"},
                      NotStartedCase{"an interpreter that cannot be executed", "#!/bin/sh",
                                     "/no-such-sh"}));

volatile sig_atomic_t g_interrupts = 0;
extern "C" void count_interrupt(int) { g_interrupts = g_interrupts + 1; }

TEST(ShellRunner, InterruptKeysReachOnlyTheProgram) {
  ScratchDir dir;
  // The program signals the launcher, then itself: the launcher ignores both
  // keys for the time of the run, the program has them at their defaults.
  dir.write("ptsheet",
            script("kill -INT $PT_LAUNCHER_PID; kill -QUIT $PT_LAUNCHER_PID\n"
                   "touch signalled\n"
                   "kill -INT $$\n"
                   "touch survived"),
            true);
  setenv("PT_LAUNCHER_PID", std::to_string(getpid()).c_str(), 1);

  struct sigaction count {
  }, old_int{}, old_quit{};
  count.sa_handler = count_interrupt;
  sigemptyset(&count.sa_mask);
  sigaction(SIGINT, &count, &old_int);
  sigaction(SIGQUIT, &count, &old_quit);
  g_interrupts = 0;

  const ProgramFiles files({"."});
  ShellRunner runner(files);
  const int result = runner.run("PTSHEET");

  struct sigaction after_int {
  }, after_quit{};
  sigaction(SIGINT, &old_int, &after_int);
  sigaction(SIGQUIT, &old_quit, &after_quit);
  unsetenv("PT_LAUNCHER_PID");

  EXPECT_EQ(result, 0);
  EXPECT_TRUE(dir.has("signalled"));
  EXPECT_FALSE(dir.has("survived"));
  EXPECT_EQ(g_interrupts, 0);  // ignored while the program ran, not caught
  // and afterwards the launcher's own handlers are back.
  EXPECT_EQ(after_int.sa_handler, count_interrupt);
  EXPECT_EQ(after_quit.sa_handler, count_interrupt);
}

TEST(LauncherRoundTrip, AProgramThatCannotStartIsReportedUntilReturnThenTheLauncherEnds) {
  ScratchDir dir;
  dir.write("ptsheet", "#!/no/such/sh\n", true);
  const ProgramFiles files({"."});
  ShellRunner runner(files);
  {
    LauncherRun l(runner);
    ASSERT_EQ(l.run("ENTER + ENTER Y ENTER x"), Stop::WaitingForKey);
    const std::string message = "ERROR 5 @ LINE  202 - PRESS RETURN";
    const std::size_t at = l.row(23).find(message);
    ASSERT_NE(at, std::string::npos) << l.dump();
    EXPECT_EQ(l.grid().cell(23, static_cast<int>(at) + 1).attr, 0x04);
  }
  LauncherRun l(runner);
  ASSERT_EQ(l.run("ENTER + ENTER Y ENTER ENTER"), Stop::Ended);
  EXPECT_EQ(l.row(1).substr(0, kEndNotice.size()), kEndNotice);
}

TEST(LauncherRoundTrip, RunsAStandInProgramThenRedrawsTheWholeMenu) {
  ScratchDir dir;
  dir.write("ptsheet", script("pwd -P > ran.txt; exit 1"), true);
  const ProgramFiles files({"."});
  ShellRunner runner(files);
  LauncherRun l(runner);
  ASSERT_EQ(l.run("ENTER + ENTER Y ENTER"), Stop::WaitingForKey);
  // It ran in the launcher's current directory, the league folder.
  EXPECT_EQ(dir.read("ran.txt"), std::filesystem::canonical(dir.path()).string() + "\n");
  EXPECT_EQ(l.backend.suspends(), 1);
  EXPECT_EQ(l.bar_rows(), std::vector<int>{7}) << l.dump();
  EXPECT_NE(l.row(1).find("MAIN MENU"), std::string::npos);
  EXPECT_NE(l.row(23).find("USE   +/-   KEYS TO MOVE CURSOR"), std::string::npos) << l.dump();
  EXPECT_EQ(l.row(8).substr(23, 34), std::string("║ PTSHEET  - Captain sheet maker ║"_cp));
}

}  // namespace
}  // namespace pt::launcher::testing
