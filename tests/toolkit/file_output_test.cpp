// A sheet file takes its target's place only once it is complete: a new or
// regular target (also through a link) is written beside itself and renamed
// over it at the close; a run left unfinished leaves the target as it was;
// a device target is written in place, and a FIFO without a reader fails at
// once instead of waiting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"
#include "toolkit/console/console.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

enum class Step : int { Open = 1, Write, Close };

struct RecordingSink : ErrorSink {
  void fail(int code, Location) override { codes.push_back(code); }
  std::vector<int> codes;
};

using pt::testing::Contents;

std::set<std::string> Folder(const std::string& dir = ".") {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

struct RunResult {
  std::vector<int> codes;  // failures reported, open included
};

// Opens the name, writes what before writes and one line while the target
// is checked, then closes it as a finished or an unfinished run.
RunResult WriteRun(const std::string& name, bool finished,
                   const std::function<void()>& while_open = nullptr,
                   const std::function<void(Console&)>& before = nullptr) {
  testing::ConsoleFixture f;
  RecordingSink sink;
  f.con.set_error_sink(&sink);
  f.con.open_channel(name, 1, ChannelMode::Output, Step::Open);
  if (f.con.channel_open(1)) {
    if (before) before(f.con);
    f.con.write_line("NEW SHEET", Chan{1, Step::Write});
    if (while_open) while_open();
    if (finished)
      f.con.close_channel(1, Step::Close);
    else
      f.con.close_unfinished_channel(1, Step::Close);
  }
  f.con.set_error_sink(nullptr);
  return {sink.codes};
}

TEST(SheetFile, TakesTheTargetsPlaceOnlyWhenFinished) {
  const struct {
    const char* what;
    bool old_file;  // OUT.CAP holds last week's sheets
    bool finished;
    const char* after;  // OUT.CAP afterwards; nullptr: none
  } cases[] = {
      {"new, finished", false, true, "NEW SHEET\r\n"},
      {"new, unfinished", false, false, nullptr},
      {"existing, finished", true, true, "NEW SHEET\r\n"},
      {"existing, unfinished", true, false, "LAST WEEK\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    if (c.old_file) {
      std::ofstream("OUT.CAP", std::ios::binary) << "LAST WEEK\r\n";
      fs::permissions("OUT.CAP", fs::perms(0640));
    }
    const RunResult run = WriteRun("OUT.CAP", c.finished, [&] {
      EXPECT_EQ(Contents("OUT.CAP"), c.old_file ? "LAST WEEK\r\n" : "")
          << "the target is untouched while the run goes on";
      EXPECT_EQ(Folder().size(), c.old_file ? 2u : 1u) << "the run's temporary file beside it";
    });
    EXPECT_TRUE(run.codes.empty());
    if (c.after) {
      EXPECT_EQ(Contents("OUT.CAP"), c.after);
      EXPECT_EQ(Folder(), std::set<std::string>{"OUT.CAP"});
    } else {
      EXPECT_TRUE(Folder().empty());
    }
    if (c.old_file) {
      EXPECT_EQ(fs::status("OUT.CAP").permissions() & fs::perms::all, fs::perms(0640));
    }
  }
}

TEST(SheetFile, ALinkIsFollowedAndADeviceWrittenInPlace) {
  testing::TempDir dir;
  fs::create_directory("sheets");
  std::ofstream("sheets/REAL.CAP", std::ios::binary) << "OLD\r\n";
  fs::create_symlink("sheets/REAL.CAP", "OUT.CAP");
  fs::create_symlink("/dev/null", "NULL.CAP");
  fs::create_symlink("/dev/full", "FULL.CAP");
  ASSERT_EQ(mkfifo("PIPE.CAP", 0600), 0);

  EXPECT_TRUE(WriteRun("OUT.CAP", true).codes.empty());
  EXPECT_TRUE(fs::is_symlink("OUT.CAP")) << "the link stays a link";
  EXPECT_EQ(Contents("sheets/REAL.CAP"), "NEW SHEET\r\n");
  EXPECT_EQ(Folder("sheets"), std::set<std::string>{"REAL.CAP"});

  EXPECT_TRUE(WriteRun("NULL.CAP", true).codes.empty());
  EXPECT_TRUE(fs::is_symlink("NULL.CAP"));
  EXPECT_EQ(WriteRun("FULL.CAP", true).codes, std::vector<int>{61}) << "a full device";
  EXPECT_EQ(WriteRun("PIPE.CAP", true).codes, std::vector<int>{68}) << "no reader: no wait";
  EXPECT_EQ(Folder(),
            (std::set<std::string>{"FULL.CAP", "NULL.CAP", "OUT.CAP", "PIPE.CAP", "sheets"}));
}

// A link is followed, link after link, to the file it names, also when that
// file is not made yet; a relative link names a file of its own folder.
TEST(SheetFile, ALinkIsFollowedToAFileNotYetMade) {
  testing::TempDir dir;
  fs::create_directory("shared");
  fs::create_symlink("shared/WEEK.CAP", "WEEK.CAP");
  fs::create_symlink("B.CAP", "A.CAP");
  fs::create_symlink("shared/C.CAP", "B.CAP");
  fs::create_symlink("T.CAP", "shared/REL.CAP");
  fs::create_symlink("shared/REL.CAP", "R.CAP");
  fs::create_symlink("Y.CAP", "X.CAP");
  fs::create_symlink("X.CAP", "Y.CAP");
  const struct {
    const char* name;
    std::vector<int> codes;
    const char* written;  // where the sheet lands
  } cases[] = {
      {"WEEK.CAP", {}, "shared/WEEK.CAP"},
      {"A.CAP", {}, "shared/C.CAP"},
      {"R.CAP", {}, "shared/T.CAP"},
      {"X.CAP", {76}, nullptr},  // links in a ring
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WriteRun(c.name, true).codes, c.codes);
    EXPECT_TRUE(fs::is_symlink(c.name)) << "the link stays a link";
    if (c.written) {
      EXPECT_EQ(Contents(c.written), "NEW SHEET\r\n");
    }
  }
  EXPECT_EQ(Folder("shared"), (std::set<std::string>{"C.CAP", "REL.CAP", "T.CAP", "WEEK.CAP"}));
}

// The bytes go out in the characters the output table gives the name's
// suffix: a .txt row in UTF-8 with LF, any other name as the program wrote
// them with CR LF. The column a tab reaches counts characters, not bytes.
TEST(SheetFile, TheNamesSuffixChoosesItsCharacters) {
  const struct {
    const char* name;
    const char* after;
  } cases[] = {
      {"OUT.CAP", "\xC9\xCD  X\r\nNEW SHEET\r\n"},
      {"out.txt", "\xE2\x95\x94\xE2\x95\x90  X\nNEW SHEET\n"},
      {"OUT.TXT", "\xE2\x95\x94\xE2\x95\x90  X\nNEW SHEET\n"},
      {"OUT.pdf", "\xC9\xCD  X\r\nNEW SHEET\r\n"},
      {"OUT", "\xC9\xCD  X\r\nNEW SHEET\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const RunResult run = WriteRun(
        c.name, true, [] {},
        [](Console& con) {
          con.write_text("\xC9\xCD", Chan{1, Step::Write});
          con.tab_to(5, Chan{1, Step::Write});
          con.write_line("X", Chan{1, Step::Write});
        });
    EXPECT_TRUE(run.codes.empty());
    EXPECT_EQ(Contents(c.name), c.after);
  }
}

// A file the user may not write is refused with 75, by its name or through
// a link, and keeps what it held.
TEST(SheetFile, AReadOnlyFileIsRefused) {
  testing::TempDir dir;
  std::ofstream("OUT.CAP", std::ios::binary) << "LAST WEEK\r\n";
  fs::permissions("OUT.CAP", fs::perms(0444));
  fs::create_symlink("OUT.CAP", "LINK.CAP");
  fs::permissions(".", fs::perms(0777));
  for (const char* name : {"OUT.CAP", "LINK.CAP"}) {
    SCOPED_TRACE(name);
    const int status = pt::testing::RunUnprivileged([&] {
      const std::vector<int> codes = WriteRun(name, true).codes;
      return codes == std::vector<int>{75} ? 0 : codes.empty() ? 1 : 2;
    });
    EXPECT_EQ(status, 0) << "1: replaced, 2: another failure";
    EXPECT_EQ(Contents("OUT.CAP"), "LAST WEEK\r\n");
    EXPECT_EQ(Folder(), (std::set<std::string>{"LINK.CAP", "OUT.CAP"}));
  }
}

}  // namespace
}  // namespace pt
