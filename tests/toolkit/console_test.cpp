#include "toolkit/console/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "console_fixture.h"
#include "toolkit/console/keys.h"

namespace pt {
namespace {

using testing::ConsoleFixture;

// The console carries any program's numbers for its steps; these are the tests' own.
enum class Step : int { Open = 1, Read, ReadNumber, Write, WriteMore, Close, Run };

// Failures are kept in the order they were reported, each with the step that caused it, so tests
// can check both the place and the number of reports.
struct RecordingSink : ErrorSink {
  void fail(int code, Location loc) override { failures.push_back({code, loc}); }
  std::vector<std::pair<int, Location>> failures;
};

// A fresh temporary directory as the current directory for one test.
class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/pt_console_XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::filesystem::current_path(dir_);
  }
  // googletest runs this even after a failed ASSERT in the test body, so the next test starts in
  // the original directory. The process leaves the temporary directory before it is removed.
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  // Binary mode keeps CR LF visible to the comparison. A file that cannot be opened reads as an
  // empty string.
  static std::string slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path old_, dir_;
};

TEST(ConsoleScreen, TabToPastColumnStartsNewLine) {
  ConsoleFixture f;
  f.con.set_colors(7, 1);
  f.con.move_cursor(3, 10);
  // Column 10 is already past 5, so the console goes to row 4 and writes blanks in columns 1 to 4.
  // The check on column 4 looks at the last of them; 0x17 is background 1 times 16 plus foreground
  // 7.
  f.con.tab_to(5);
  EXPECT_EQ(f.con.cursor_row(), 4);
  EXPECT_EQ(f.con.cursor_column(), 5);
  EXPECT_EQ(f.attr(4, 4), 0x17) << "tab_to writes real blanks in the current colours";
  f.con.tab_to(5);
  EXPECT_EQ(f.con.cursor_column(), 5) << "at the column it writes nothing";
  f.con.write_spaces(3);
  EXPECT_EQ(f.con.cursor_column(), 8);
  EXPECT_EQ(f.attr(4, 7), 0x17);
}

TEST(ConsoleScreen, CellReadBackAndAttribute) {
  ConsoleFixture f;
  f.con.set_colors(15, 4);
  f.con.move_cursor(2, 2);
  f.con.write_text("Q");
  EXPECT_EQ(f.con.read_cell_char(2, 2), 'Q');
  // Background 4 times 16 plus foreground 15 gives 79.
  EXPECT_EQ(f.con.read_cell_attr(2, 2), 79);
}

TEST(ConsoleKeys, IdlePollLetsTimePassUntilTheNextKey) {
  ConsoleFixture f;
  f.backend.press("x", 1000000);  // a key that only comes much later
  EXPECT_EQ(f.con.poll_key(), "x") << "an idle poll lets time pass";
  // With the script used up, the headless backend throws instead of waiting, so a test that polls
  // once too often ends rather than hangs.
  EXPECT_THROW(f.con.poll_key(), ScriptExhausted);
}

// Idle reads find nothing `quiet` times, then give the keys one by one; each
// idle read's wait is kept.
class QuietBackend : public Backend {
 public:
  QuietBackend(int quiet, std::vector<std::string> keys) : quiet_(quiet), keys_(std::move(keys)) {}
  std::optional<std::string> read_key(int wait_ms) override {
    // A wait of 0 just looks for a key in passing. It is neither recorded nor counted as a quiet
    // read, so the expected waits hold idle reads alone.
    if (wait_ms == 0) return std::nullopt;
    waits.push_back(wait_ms);
    // With no keys left the backend stays quiet as well. The count may then drop below zero, which
    // still means that no quiet reads are owed.
    if (quiet_ > 0 || keys_.empty()) {
      --quiet_;
      return std::nullopt;
    }
    std::string key = keys_.front();
    keys_.erase(keys_.begin());
    return key;
  }
  void present(const ScreenGrid&, bool) override {}
  void bell() override {}
  void quiet_for(int n) { quiet_ = n; }

  std::vector<int> waits;

 private:
  int quiet_;
  std::vector<std::string> keys_;
};

struct QuietConsole {
  explicit QuietConsole(int quiet, std::vector<std::string> keys = {"x", "y"})
      : backend(quiet, std::move(keys)) {}
  QuietBackend backend;
  NoPrinter printer;
  testing::NullRunner runner;
  Console con{backend, printer, runner};
};

// The tests compare recorded waits with this number, so it has to change together with the
// console's own brief wait.
constexpr int kBrief = 10;  // the console's wait when a poll is not a loop's turn

// A loop of polls waits briefly at its first turn; once a turn has found
// nothing, the next one blocks in the backend until a key comes.
TEST(ConsoleKeys, AWaitLoopBlocksOnceATurnFoundNothing) {
  QuietConsole q(3);
  std::string key;
  do key = q.con.poll_key();
  while (key.empty());
  EXPECT_EQ(key, "x");
  // Three quiet reads and the one that gives "x" make four waits, of which the first alone is
  // brief.
  EXPECT_EQ(q.backend.waits, (std::vector<int>{kBrief, kWaitForKey, kWaitForKey, kWaitForKey}));
  q.backend.waits.clear();
  EXPECT_EQ(q.con.poll_key(), "y") << "after a key, a poll is a first turn again";
  EXPECT_EQ(q.backend.waits, std::vector<int>{kBrief});
}

TEST(ConsoleKeys, APollAfterOtherWorkWaitsOnlyBriefly) {
  QuietConsole q(2);
  EXPECT_EQ(q.con.poll_key(), "");
  // Output between two polls means that the program is not merely waiting. The second poll counts
  // as a first turn again and must not block, although the poll before it found nothing.
  q.con.write_text("A");
  EXPECT_EQ(q.con.poll_key(), "");
  EXPECT_EQ(q.backend.waits, (std::vector<int>{kBrief, kBrief}));
}

TEST(ConsoleKeys, APauseLoopOfTrapChecksBlocksToo) {
  QuietConsole q(2, {keys::function_key(2)});
  bool released = false;
  // Arming only stores the handler; the key is not trapped until key_trap_on. Here the third read
  // brings F2, whose handler ends the loop from inside check_traps.
  q.con.arm_key_trap(2, [&] { released = true; });
  q.con.key_trap_on(2);
  while (!released) q.con.check_traps();
  EXPECT_EQ(q.backend.waits, (std::vector<int>{kBrief, kWaitForKey, kWaitForKey}));
}

// A handler that ran inside a poll did work of its own; the loop's next turn
// still finds nothing new and blocks.
TEST(ConsoleKeys, AHandlerRunInsideAPollStillLeavesTheNextTurnBlocking) {
  QuietConsole q(0, {keys::function_key(1), "z"});
  int handled = 0;
  q.con.arm_key_trap(1, [&] {
    ++handled;
    // The same call made between two polls would make the next wait brief. Made inside the handler
    // it must not, or a program with a busy trap would keep waking up.
    q.con.write_text("handler's own output");
  });
  q.con.key_trap_on(1);
  std::string key;
  do key = q.con.poll_key();
  while (key.empty());
  EXPECT_EQ(key, "z");
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(q.backend.waits, (std::vector<int>{kBrief, kWaitForKey}));
}

TEST(ConsoleKeys, FunctionKeyWithTrapOffIsExtendedKey) {
  ConsoleFixture f;
  int calls = 0;
  f.con.arm_key_trap(3, [&] { ++calls; });
  f.backend.type("F3");
  std::string key = f.con.poll_key();
  // An extended key is a NUL followed by a code byte. The size has to be checked first, since the
  // string would look empty to anything that stops at the NUL.
  ASSERT_EQ(key.size(), 2u);
  EXPECT_EQ(key[0], '\0');
  EXPECT_EQ(static_cast<unsigned char>(key[1]), keys::F3);
  EXPECT_EQ(calls, 0);
}

TEST(ConsoleKeys, TrappedKeyRunsHandlerAndNeverReachesPoll) {
  ConsoleFixture f;
  int calls = 0;
  f.con.arm_key_trap(1, [&] { ++calls; });
  f.con.key_trap_on(1);
  f.backend.type("F1 A");
  std::string key;
  // A poll that spends its turn on a trapped key may return an empty string, so the test polls
  // until a real key arrives.
  do key = f.con.poll_key();
  while (key.empty());
  EXPECT_EQ(key, "A");
  EXPECT_EQ(calls, 1);
}

TEST(ConsoleKeys, TrapFiresBetweenStepsOfBusyWork) {
  ConsoleFixture f;
  std::vector<int> seen;
  f.con.arm_key_trap(1, [&] { seen.push_back(static_cast<int>(f.con.operations())); });
  f.con.key_trap_on(1);
  f.backend.type("F1@50");
  // No poll takes place here: the writes themselves have to notice the key. A hundred of them go
  // well past step 50, and the bounds allow a little slack around the step at which the handler
  // runs.
  for (int i = 0; i < 100; ++i) f.con.write_text("x");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_GE(seen[0], 49);
  EXPECT_LE(seen[0], 52);
}

TEST(ConsoleKeys, HandlersNestAndPauseWaitsOnlyForTrap) {
  // The pause: F1's handler switches itself off and F2 on, then checks traps
  // until F2's handler releases it. Keys typed meanwhile stay for poll_key.
  ConsoleFixture f;
  bool released = false;
  int pauses = 0;
  f.con.arm_key_trap(1, [&] {
    ++pauses;
    // With its own trap off, the second F1 of the script is an ordinary key during the pause and
    // cannot start another one.
    f.con.key_trap_off(1);
    f.con.key_trap_on(2);
    // Cleared before the loop, because the flag is what ends it: F2's handler sets it while this
    // handler is still running, nested inside check_traps.
    released = false;
    while (!released) f.con.check_traps();
  });
  f.con.arm_key_trap(2, [&] {
    f.con.key_trap_on(1);
    f.con.key_trap_off(2);
    released = true;
  });
  f.con.key_trap_on(1);
  f.backend.type("F1@10 Z F1 F2");
  // F1 arrives around step 10 and the pause begins inside one of these writes. Z, F1 and F2 are
  // then read while the program waits; the first two are put aside and F2 releases the pause,
  // after which the remaining writes go on.
  for (int i = 0; i < 30; ++i) f.con.write_text("x");
  EXPECT_EQ(pauses, 1) << "F1 while paused does not pause again";
  EXPECT_TRUE(released);
  EXPECT_TRUE(f.con.trap_is_on(1));
  EXPECT_FALSE(f.con.trap_is_on(2));
  // The Z and the second F1 typed during the pause reach poll_key later.
  EXPECT_EQ(f.con.poll_key(), "Z");
  EXPECT_EQ(f.con.poll_key(), keys::function_key(1));
}

TEST_F(InTempDir, FileChannelWritesBytesWithCrLfAndOwnColumn) {
  ConsoleFixture f;
  RecordingSink sink;
  f.con.set_error_sink(&sink);
  const Chan ch{1, Step::Write};
  // The screen cursor is parked at column 40 so that a mix-up of columns would show: counted from
  // there, the tab to column 5 would begin with a line end.
  f.con.move_cursor(10, 40);
  f.con.open_channel("OUT.CAP", 1, ChannelMode::Output, Step::Open);
  f.con.tab_to(5, ch);
  f.con.write_text("AB", ch);
  // Four blanks and "AB" have brought the channel to column 7, so this writes CR LF and then two
  // blanks.
  f.con.tab_to(3, ch);  // past the column: a line end first
  f.con.write_line("╔═"_cp, ch);
  f.con.write_spaces(2, ch);
  f.con.end_line(ch);
  f.con.close_channel(1, Step::Close);
  EXPECT_TRUE(sink.failures.empty());
  EXPECT_EQ(slurp("OUT.CAP"), "    AB\r\n  \xC9\xCD\r\n  \r\n");
  EXPECT_EQ(f.con.cursor_row(), 10) << "file output leaves the screen alone";
  EXPECT_EQ(f.con.cursor_column(), 40);
}

TEST_F(InTempDir, ScreenChannelWritesLikeTheScreen) {
  ConsoleFixture f;
  f.con.move_cursor(24, 1);
  f.con.open_channel("SCRN:", 1, ChannelMode::Output, Step::Open);
  const Chan ch{1, Step::Write};
  f.con.tab_to(3, ch);
  // Two blanks and "hi" go on row 24; the line end then scrolls them up to row 23 and leaves the
  // cursor on row 24.
  f.con.write_line("hi", ch);  // on row 24: scrolls
  EXPECT_EQ(f.text(23, 1, 4), "  hi");
  EXPECT_EQ(f.con.cursor_row(), 24);
  f.con.close_channel(1, Step::Close);
  EXPECT_FALSE(f.con.channel_open(1));
}

TEST_F(InTempDir, FailedOpenLeavesChannelClosedAndReportsCode) {
  ConsoleFixture f;
  RecordingSink sink;
  f.con.set_error_sink(&sink);
  std::filesystem::create_directory("SUB.CAP");
  struct Case {
    const char* name;
    ChannelMode mode;
    int code;
  } cases[] = {
      {"MISSING.LDA", ChannelMode::Input, 53},
      {"SUB.CAP", ChannelMode::Output, 75},
      {"SUB.CAP", ChannelMode::Input, 75},
      {"LPT1:", ChannelMode::Output, 68},  // no printer connected in this fixture
  };
  for (const auto& c : cases) {
    // Cleared for each case, so the size check below counts the reports of one open.
    sink.failures.clear();
    f.con.open_channel(c.name, 1, c.mode, Step::Open);
    ASSERT_EQ(sink.failures.size(), 1u) << c.name;
    EXPECT_EQ(sink.failures[0].first, c.code) << c.name;
    EXPECT_EQ(sink.failures[0].second, Step::Open);
    EXPECT_FALSE(f.con.channel_open(1)) << c.name;
  }
  f.con.close_channel(1, Step::Close);  // closing a closed channel does nothing
  // The one failure still held is from the last case of the loop, which shows that the close added
  // none.
  EXPECT_EQ(sink.failures.size(), 1u);
}

TEST_F(InTempDir, ReadItemsThroughChannelAndEndOfFile) {
  ConsoleFixture f;
  RecordingSink sink;
  f.con.set_error_sink(&sink);
  // The temporary stream is destroyed at the end of this statement, which puts the text on disk
  // before the channel opens it. The file has a lower-case name and is opened in capitals, so the
  // lookup must ignore case.
  std::ofstream("league.lda", std::ios::binary) << "\"SMITH, J\", 152 ,X\r\n\r\n";
  f.con.open_channel("LEAGUE.LDA", 1, ChannelMode::Input, Step::Open);
  std::string a, b, c = "old";
  float n = -1;
  // The quotes keep the comma inside the first item, the blanks around 152 do not disturb the
  // number, and X ends at its line end. The fourth read takes the empty line, which replaces "old"
  // with an empty string.
  f.con.read_item(1, a, Step::Read);
  f.con.read_item(1, n, Step::ReadNumber);
  f.con.read_item(1, b, Step::Read);
  f.con.read_item(1, c, Step::Read);
  EXPECT_EQ(a, "SMITH, J");
  EXPECT_EQ(n, 152.0f);
  EXPECT_EQ(b, "X");
  EXPECT_EQ(c, "") << "an empty line is one empty item";
  EXPECT_TRUE(sink.failures.empty());
  c = "kept";
  // The fifth read finds the end of the file; the last line end does not count as the start of
  // another empty item.
  f.con.read_item(1, c, Step::Read);
  ASSERT_EQ(sink.failures.size(), 1u);
  EXPECT_EQ(sink.failures[0].first, 62);
  EXPECT_EQ(c, "kept") << "a failed read leaves the target alone";
  f.con.close_channel(1, Step::Close);
}

TEST_F(InTempDir, OutputFailureReportedAndLaterCloseIsQuiet) {
  ConsoleFixture f;
  RecordingSink sink;
  f.con.set_error_sink(&sink);
  // On Linux /dev/full can be opened for writing, but writes to it fail for lack of space. The
  // open therefore succeeds and the failure comes later.
  ASSERT_EQ(symlink("/dev/full", "full.cap"), 0);
  f.con.open_channel("FULL.CAP", 1, ChannelMode::Output, Step::Open);
  ASSERT_TRUE(sink.failures.empty());
  f.con.write_line("line", Chan{1, Step::Write});
  f.con.close_channel(1, Step::Close);
  // Checked after the close, because buffered output may not meet the full device until then.
  // Whichever call finds it, there must be a single report.
  ASSERT_FALSE(sink.failures.empty());
  EXPECT_EQ(sink.failures[0].first, 61) << "no space on the device";
  EXPECT_EQ(sink.failures.size(), 1u);
  EXPECT_FALSE(f.con.channel_open(1));
}

TEST(ConsoleEnd, EndProgramClosesChannelsAndThrows) {
  ConsoleFixture f;
  f.con.open_channel("SCRN:", 1, ChannelMode::Output, Step::Open);
  // The channel has to be closed before the exception leaves end_program, since the caller gets no
  // further chance to do it.
  EXPECT_THROW(f.con.end_program(), ProgramEnded);
  EXPECT_FALSE(f.con.channel_open(1));
}

TEST(ConsoleCommands, RunCommandHandsTerminalOverAndReportsFailure) {
  ConsoleFixture f;
  RecordingSink sink;
  f.con.set_error_sink(&sink);
  f.con.run_command("PTSHEET", Step::Run);
  EXPECT_EQ(f.runner.last, "PTSHEET");
  EXPECT_EQ(f.backend.suspends(), 1);
  EXPECT_TRUE(sink.failures.empty());
  // A result other than 0 from the runner is passed to the sink unchanged as the failure code.
  f.runner.result = 7;
  f.con.run_command("PTSHEET", Step::Run);
  ASSERT_EQ(sink.failures.size(), 1u);
  EXPECT_EQ(sink.failures[0].first, 7);
}

// In a temporary directory, a console whose sink records each failure and
// lets the program go on, with a fault plan that fails with code 57.
class PlannedFault : public InTempDir {
 protected:
  // Operations count from 1. The sink is set along with the plan so that the planned failure is
  // recorded and the test can go on.
  void plan_fault_at(long operation) {
    plan.fail_at = operation;
    plan.code = 57;
    f.con.set_error_sink(&sink);
    f.con.set_fault_plan(&plan);
  }
  ConsoleFixture f;
  RecordingSink sink;
  FaultPlan plan;
};

TEST_F(PlannedFault, FaultPlanFailsTheNthFailableOperation) {
  plan_fault_at(2);
  f.con.open_channel("A.CAP", 1, ChannelMode::Output, Step::Open);
  f.con.write_text("skipped", Chan{1, Step::Write});
  f.con.write_text("kept", Chan{1, Step::WriteMore});
  f.con.close_channel(1, Step::Close);
  ASSERT_EQ(sink.failures.size(), 1u);
  EXPECT_EQ(sink.failures[0], (std::pair<int, Location>{57, Step::Write}));
  // The open, both writes and the close each count, the failed one included. Operation 2 does none
  // of its work, so "skipped" is missing from the file, and operation 3 runs normally because the
  // plan fails just the one operation.
  EXPECT_EQ(plan.count, 4);
  EXPECT_EQ(slurp("A.CAP"), "kept");
}

// A sink that lets the program go on (the trap's recording mode): each
// failable operation returns the failure the sink was given, and nothing
// when it did its work.
TEST_F(PlannedFault, AFailureTheSinkLetsThroughComesBackFromItsOperation) {
  plan_fault_at(1);
  std::ofstream("in.lda", std::ios::binary) << "ONE\r\n";
  std::string text;
  // The elements of a braced list are evaluated from left to right, so these calls run as a
  // sequence: the first two opens fail, the third opens the channel, and the calls after it depend
  // on that.
  const std::optional<Failure> results[] = {
      f.con.open_channel("IN.LDA", 1, ChannelMode::Input, Step::Open),  // the plan's
      f.con.open_channel("MISSING.LDA", 1, ChannelMode::Input, Step::Open),
      f.con.open_channel("IN.LDA", 1, ChannelMode::Input, Step::Open),
      f.con.read_item(1, text, Step::Read),
      f.con.read_item(1, text, Step::Read),
      f.con.write_line("on an input channel", Chan{1, Step::Write}),
      f.con.close_channel(1, Step::Close),
      f.con.run_command("PTSHEET", Step::Run),
  };
  const std::optional<Failure> expected[] = {
      Failure{57, Step::Open},
      Failure{53, Step::Open},
      std::nullopt,
      std::nullopt,
      Failure{62, Step::Read},
      Failure{54, Step::Write},  // the line end's, after the text's own failure
      std::nullopt,
      std::nullopt,
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(results[i], expected[i]) << i;
  EXPECT_EQ(text, "ONE");
  // Five reports stand against four returned failures: write_line reports 54 for its text and
  // again for its line end, but returns just the latter.
  std::vector<std::pair<int, Location>> reported = {
      {57, Step::Open}, {53, Step::Open}, {62, Step::Read}, {54, Step::Write}, {54, Step::Write}};
  EXPECT_EQ(sink.failures, reported);
}

}  // namespace
}  // namespace pt
