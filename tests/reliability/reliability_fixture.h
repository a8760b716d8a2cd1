// Helpers for the reliability tests: a backend that plays one key script up
// to an injected failure and another after it, watching the prompt box; the
// small league the whole runs use; and checks of the screen model.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet_fixture.h"
#include "tests/support/headless_backend.h"
#include "toolkit/console/console.h"
#include "toolkit/text/box_chars.h"

namespace pt::reliability {

using sheet::testing::ReadFile;
using sheet::testing::RecordingPrinter;
using sheet::testing::TempDir;
using sheet::testing::WriteFile;

// The text inside the prompt box on the given row (its middle row: 22 in
// PTSHEET, 23 in PTLAUNCH), without the borders and blanks; "" when the row
// holds no box.
inline std::string BoxMessage(const ScreenGrid& grid, int row) {
  const std::string text = grid.row_text(row);
  const std::size_t from = text.find(BoxVertical[0]);
  const std::size_t to = text.rfind(BoxVertical[0]);
  if (from == std::string::npos || to == from) return "";
  const std::string inner = text.substr(from + 1, to - from - 1);
  const std::size_t first = inner.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return inner.substr(first, inner.find_last_not_of(' ') - first + 1);
}

// Keys from `before` until the failure the plan injects has happened, then
// from `after`. Once the failure is in, every new text of the prompt box is
// kept, and the text the box showed when the program first waited for a key.
class WalkBackend : public Backend {
 public:
  WalkBackend(std::string_view before, std::string_view after, const FaultPlan& plan, int box_row)
      : before_(before), after_(after), plan_(plan), box_row_(box_row) {}

  // Runs at every step of the console, before the step.
  std::function<void()> on_step;

  std::optional<std::string> read_key(int wait_ms) override {
    if (on_step) on_step();
    if (!failed()) return before_.read_key(wait_ms);
    if (wait_ms != 0 && !first_wait_) first_wait_ = last_;
    return after_.read_key(wait_ms);
  }

  void present(const ScreenGrid& grid, bool) override {
    const std::string text = BoxMessage(grid, box_row_);
    if (!failed()) {
      last_ = text;
      return;
    }
    if (text != last_ && !text.empty()) messages_after_.push_back(text);
    last_ = text;
  }

  void bell() override {}

  bool failed() const { return plan_.fail_at > 0 && plan_.count >= plan_.fail_at; }
  // The box texts that appeared after the failure, in order.
  const std::vector<std::string>& messages_after() const { return messages_after_; }
  // What the box showed when the program first waited after the failure.
  const std::optional<std::string>& first_wait() const { return first_wait_; }

 private:
  HeadlessBackend before_, after_;
  const FaultPlan& plan_;
  int box_row_;
  std::string last_;
  std::vector<std::string> messages_after_;
  std::optional<std::string> first_wait_;
};

// A screen model any program may leave behind: the cursor on the screen.
inline ::testing::AssertionResult GridIsSane(const ScreenGrid& grid) {
  const CursorState& c = grid.cursor();
  if (c.row < 1 || c.row > kRows || c.col < 1 || c.col > kCols || grid.cursor_row() < 1 ||
      grid.cursor_row() > kRows || grid.cursor_column() < 1 || grid.cursor_column() > kCols)
    return ::testing::AssertionFailure() << "cursor at row " << c.row << ", column " << c.col;
  if (c.start_line < 0 || c.start_line > 31 || c.stop_line < 0 || c.stop_line > 31)
    return ::testing::AssertionFailure() << "cursor shape " << c.start_line << "-" << c.stop_line;
  return ::testing::AssertionSuccess();
}

// The league of the whole runs: LEAGUE.LDA and LEAGUE.BDA with team A (two
// bowlers, so a rule stands between their rows), team B (one bowler) and a
// bowler of no team.
inline void WriteWalkLeague() {
  WriteFile("LEAGUE.LDA", "\"WALK LEAGUE\",2,2\r\nA,,,,\r\nB,,,,\r\n");
  WriteFile("LEAGUE.BDA",
            "ABLE,ANN,,A,,,150,,,,\r\n"
            "BAKER,BOB,,B,,,140,,,,\r\n"
            "CLARK,CAL,,A,,,120.5,,,,\r\n"
            "DOYLE,DOT,,NONE,,,160,,,,\r\n");
}

// A file as a run could change it: its bytes, its inode and the times of its
// last change of content and of status.
struct FileState {
  std::string bytes;
  ino_t inode = 0;
  timespec modified{}, changed{};
};

inline FileState StateOf(const std::string& name) {
  FileState state;
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return state;
  state.bytes = ReadFile(name);
  state.inode = st.st_ino;
  state.modified = st.st_mtim;
  state.changed = st.st_ctim;
  return state;
}

inline ::testing::AssertionResult Unchanged(const std::string& name, const FileState& before) {
  const FileState now = StateOf(name);
  auto same = [](const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  if (now.bytes != before.bytes) return ::testing::AssertionFailure() << name << ": bytes changed";
  if (now.inode != before.inode) return ::testing::AssertionFailure() << name << ": replaced";
  if (!same(now.modified, before.modified) || !same(now.changed, before.changed))
    return ::testing::AssertionFailure() << name << ": modification or change time moved";
  return ::testing::AssertionSuccess();
}

// The names in the current directory, sorted.
inline std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Keys of PTSHEET on the walk league: RETURN at the title and the league name.
inline constexpr std::string_view kLoad = "ENTER LEAGUE ENTER ";
// A match of A (lane 7) against B with rounding on, from the device menu:
// the disk to OUT.CAP, the screen (its 46 lines hold at the full screen and
// before the end, RETURN each time), and the printer with its page ejected.
inline constexpr std::string_view kDiskRun =
    "2 A ENTER 7 ENTER B ENTER Y ENTER ENTER ENTER OUT ENTER ";
inline constexpr std::string_view kScreenRun =
    "3 A ENTER 7 ENTER B ENTER Y ENTER ENTER ENTER ENTER ENTER ";
inline constexpr std::string_view kPrinterRun =
    "1 A ENTER 7 ENTER B ENTER Y ENTER ENTER ENTER ENTER ";
// At the exit menu: RESUME, or EXIT and "Y".
inline constexpr std::string_view kResume = "ENTER ";
inline constexpr std::string_view kExit = "3 Y ENTER ";

}  // namespace pt::reliability
