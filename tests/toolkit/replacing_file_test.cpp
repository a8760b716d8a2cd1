// The writer every file output shares: the target changes only at a commit,
// and every other way out leaves it as it was with no temporary file beside
// it. What the console's file channel adds (its codes, links, devices) is in
// file_output_test.cpp.
#include "toolkit/text/replacing_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"
#include "toolkit/text/unfinished_file.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

using pt::testing::Contents;

using pt::testing::Folder;

enum class End { Commit, CommitQuietly, Abandon, Destroyed, Thrown, Signalled };

// Leaves the file the given way.
void Finish(std::optional<ReplacingFile>& file, End end) {
  switch (end) {
    case End::Commit:
      EXPECT_EQ(file->commit(), 0);
      break;
    case End::CommitQuietly:
      file->commit_quietly();
      break;
    case End::Abandon:
      file->abandon();
      break;
    case End::Destroyed:
      file.reset();
      break;
    case End::Thrown:
      try {
        const ReplacingFile moved = std::move(*file);
        throw std::runtime_error("a failure elsewhere");
      } catch (const std::runtime_error&) {
      }
      break;
    case End::Signalled:
      unfinished_file::remove_now();  // what a signal's handler does
      EXPECT_EQ(Folder(), std::set<std::string>{"OUT.TXT"}) << "at once";
      break;
  }
}

// Writes "NEW" over "OLD" in OUT.TXT and leaves the file the given way.
void WriteAndEnd(End end) {
  int code = -1;
  std::optional<ReplacingFile> file = ReplacingFile::open_name("out.txt", code);
  ASSERT_TRUE(file) << code;
  ASSERT_FALSE(file->in_place());
  ASSERT_EQ(file->write("NEW"), 0);
  Finish(file, end);
  if (end == End::Abandon) {
    EXPECT_EQ(file->commit(), 0) << "nothing is left to commit";
  }
}

TEST(ReplacingFile, OnlyACommitReplacesTheTarget) {
  const struct {
    End end;
    const char* after;
  } cases[] = {
      {End::Commit, "NEW"},    {End::CommitQuietly, "NEW"}, {End::Abandon, "OLD"},
      {End::Destroyed, "OLD"}, {End::Thrown, "OLD"},        {End::Signalled, "OLD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.end));
    testing::TempDir dir;
    std::ofstream("OUT.TXT", std::ios::binary) << "OLD";
    WriteAndEnd(c.end);
    EXPECT_EQ(Contents("OUT.TXT"), c.after);
    EXPECT_EQ(Folder(), std::set<std::string>{"OUT.TXT"}) << "the existing match, no other file";
  }
}

// A commit whose rename fails (a folder has taken the target's name) fails
// with its code and leaves no temporary file behind.
TEST(ReplacingFile, AFailedCommitRemovesTheTemporaryFile) {
  testing::TempDir dir;
  int code = -1;
  std::optional<ReplacingFile> file = ReplacingFile::open_name("out.txt", code);
  ASSERT_TRUE(file) << code;
  ASSERT_EQ(file->write("NEW"), 0);
  fs::create_directories("out.txt/held");
  EXPECT_NE(file->commit(), 0);
  EXPECT_EQ(Folder(), std::set<std::string>{"out.txt"});
}

TEST(ReplacingFile, WritesSmallAndLargeKeepTheirOrder) {
  testing::TempDir dir;
  // Around the writer's 64 KiB gathering: small pieces, one block larger
  // than it, one that fills it exactly.
  const std::string pieces[] = {
      "A", std::string(100000, 'B'), "C", std::string(65535, 'D'), std::string(70000, 'E'), "F"};
  int code = -1;
  std::optional<ReplacingFile> file = ReplacingFile::open_path("NIGHT.PDF", code);
  ASSERT_TRUE(file) << code;
  std::string all;
  for (const std::string& piece : pieces) {
    EXPECT_EQ(file->write(piece), 0);
    all += piece;
  }
  EXPECT_EQ(file->commit(), 0);
  EXPECT_EQ(Contents("NIGHT.PDF"), all);
}

// A file of 20 MB written in the background (its thread starts on the way):
// every byte in its order at a commit, and the target as it was for every
// other way out.
TEST(ReplacingFile, ABigFileIsWholeAtTheCommitAndLeavesNoTraceOtherwise) {
  const struct {
    End end;
    bool replaced;
  } cases[] = {{End::Commit, true},
               {End::CommitQuietly, true},
               {End::Abandon, false},
               {End::Destroyed, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.end));
    testing::TempDir dir;
    std::ofstream("OUT.TXT", std::ios::binary) << "OLD";
    int code = -1;
    std::optional<ReplacingFile> file = ReplacingFile::open_name("out.txt", code);
    ASSERT_TRUE(file) << code;
    file->write_in_background();
    std::string all;
    for (int line = 0; all.size() < 20'000'000; ++line) {
      // Lines, and now and then a block larger than the buffers.
      const std::string piece = line % 5000 == 4999 ? std::string(1'500'000, 'L')
                                                    : "ROW " + std::to_string(line) + "\r\n";
      ASSERT_EQ(file->write(piece), 0);
      all += piece;
    }
    Finish(file, c.end);
    EXPECT_TRUE(Contents("OUT.TXT") == (c.replaced ? all : "OLD"));
    EXPECT_EQ(Folder(), std::set<std::string>{"OUT.TXT"}) << "no other file";
  }
}

TEST(ReplacingFile, AFullDeviceFailsAtTheWriteOrTheCommit) {
  const struct {
    std::size_t size;
    int write_code, commit_code;
  } cases[] = {
      {10, 0, 61},       // gathered, so it fails when it goes out at the commit
      {100000, 61, -1},  // a large block goes out at once (and is not committed)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    int code = -1;
    std::optional<ReplacingFile> file = ReplacingFile::open_path("/dev/full", code);
    ASSERT_TRUE(file) << code;
    EXPECT_TRUE(file->in_place());
    EXPECT_EQ(file->write(std::string(c.size, 'X')), c.write_code);
    if (c.commit_code >= 0) {
      EXPECT_EQ(file->commit(), c.commit_code);
    }
  }
}

TEST(ReplacingFile, ASignalEndsTheProgramAndRemovesTheTemporaryFile) {
  testing::TempDir dir;
  std::ofstream("OUT.TXT", std::ios::binary) << "OLD";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const unfinished_file::RemovedBySignals signals;
    int code = 0;
    std::optional<ReplacingFile> file = ReplacingFile::open_name("OUT.TXT", code);
    if (!file || file->write("NEW") != 0) _exit(1);
    raise(SIGTERM);
    _exit(2);  // not reached: the signal ends the program
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(Contents("OUT.TXT"), "OLD");
  EXPECT_EQ(Folder(), std::set<std::string>{"OUT.TXT"});
}

// Under nohup (SIGHUP ignored) or as a script's background job (SIGINT
// ignored) the signal does not end the run; one that is not ignored does.
TEST(ReplacingFile, AnIgnoredSignalStaysIgnoredWhileTheFileIsWritten) {
  const struct {
    int sig;
    bool ignored;
    const char* after;
  } cases[] = {
      {SIGHUP, true, "NEW"}, {SIGINT, true, "NEW"}, {SIGHUP, false, "OLD"}, {SIGINT, false, "OLD"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sig << (c.ignored ? " ignored" : ""));
    testing::TempDir dir;
    std::ofstream("OUT.TXT", std::ios::binary) << "OLD";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(c.sig, c.ignored ? SIG_IGN : SIG_DFL);
      const unfinished_file::RemovedBySignals signals;
      int code = 0;
      std::optional<ReplacingFile> file = ReplacingFile::open_name("OUT.TXT", code);
      if (!file || file->write("NEW") != 0) _exit(1);
      kill(getpid(), c.sig);
      _exit(file->commit() == 0 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.ignored)
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    else
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
    EXPECT_EQ(Contents("OUT.TXT"), c.after);
    EXPECT_EQ(Folder(), std::set<std::string>{"OUT.TXT"});
  }
}

// The name stands for a new file after a commit, so another hard link of the
// old one keeps last week's bytes; where the folder takes no new file the
// file itself is rewritten, and every link of it shows the new bytes.
TEST(ReplacingFile, HardLinksOfTheTarget) {
  namespace fs = std::filesystem;
  const struct {
    fs::perms folder;
    const char* link_after;
  } cases[] = {{fs::perms(0777), "LAST WEEK, LONGER"}, {fs::perms(0555), "NEW"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.folder));
    testing::TempDir dir;
    std::ofstream("OUT.TXT", std::ios::binary) << "LAST WEEK, LONGER";
    fs::permissions("OUT.TXT", fs::perms(0666));
    fs::create_hard_link("OUT.TXT", "LINK.TXT");
    fs::permissions(".", c.folder);
    const int status = pt::testing::RunUnprivileged([] {
      int code = 0;
      std::optional<ReplacingFile> file = ReplacingFile::open_name("OUT.TXT", code);
      if (!file) return 10 + code % 100;
      if (file->write("NEW") != 0) return 2;
      return file->commit() == 0 ? 0 : 3;
    });
    fs::permissions(".", fs::perms::owner_all);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Contents("OUT.TXT"), "NEW");
    EXPECT_EQ(Contents("LINK.TXT"), c.link_after);
    EXPECT_EQ(Folder(), (std::set<std::string>{"LINK.TXT", "OUT.TXT"}));
  }
}

// In a folder that takes no new file the bytes wait in a spool: a run that
// fails or is abandoned leaves every byte of the target as it was.
TEST(ReplacingFile, ASpooledRunThatFailsLeavesTheTargetWhole) {
  namespace fs = std::filesystem;
  for (const bool abandoned : {false, true}) {
    SCOPED_TRACE(abandoned ? "abandoned" : "size limit");
    testing::TempDir dir;
    std::ofstream("OUT.TXT", std::ios::binary) << "LAST WEEK";
    fs::permissions("OUT.TXT", fs::perms(0666));
    fs::permissions(".", fs::perms(0555));
    const int status = pt::testing::RunUnprivileged([&] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{8192, 8192};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 9;
      int code = 0;
      std::optional<ReplacingFile> file = ReplacingFile::open_name("OUT.TXT", code);
      if (!file) return 10;
      if (!file->spooled()) return 11;
      if (abandoned) {
        if (file->write("NEW") != 0) return 12;
        file->abandon();
        return 0;
      }
      // Past the limit: the spool's write fails as on a full disk.
      const int failed = file->write(std::string(100000, 'N'));
      return failed == 61 ? 0 : 13;
    });
    fs::permissions(".", fs::perms::owner_all);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Contents("OUT.TXT"), "LAST WEEK");
    EXPECT_EQ(Folder(), std::set<std::string>{"OUT.TXT"});
  }
}

// The room for the spooled bytes is made in the target before its first
// byte is overwritten: when that fails (here a file size limit that the
// spool itself did not meet), the commit fails and the target is as it was.
TEST(ReplacingFile, ASpooledRunWithoutRoomInTheTargetLeavesItWhole) {
  namespace fs = std::filesystem;
  testing::TempDir dir;
  std::ofstream("OUT.TXT", std::ios::binary) << "LAST WEEK";
  fs::permissions("OUT.TXT", fs::perms(0666));
  fs::permissions(".", fs::perms(0555));
  const int status = pt::testing::RunUnprivileged([&] {
    signal(SIGXFSZ, SIG_IGN);
    int code = 0;
    std::optional<ReplacingFile> file = ReplacingFile::open_name("OUT.TXT", code);
    if (!file || !file->spooled()) return 10;
    if (file->write(std::string(100000, 'N')) != 0) return 11;
    const rlimit limit{8192, 8192};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 9;
    return file->commit() == 61 ? 0 : 12;
  });
  fs::permissions(".", fs::perms::owner_all);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Contents("OUT.TXT"), "LAST WEEK");
  EXPECT_EQ(Folder(), std::set<std::string>{"OUT.TXT"});
}

// Writes bytes over OUT.TXT through the spool in a process of its own.
pid_t SpoolInChild(const std::string& bytes) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  int code = 0;
  std::optional<ReplacingFile> file = ReplacingFile::open_name("OUT.TXT", code);
  if (!file || !file->spooled()) _exit(20);
  _exit(file->write(bytes) == 0 && file->commit() == 0 ? 0 : 21);
}

// Two runs over one target through the spool take turns: the target is
// then one run's bytes whole, never the one's cut short or stretched with
// NULs to the other's length.
TEST(ReplacingFile, TwoSpooledRunsOverOneTargetLeaveOneOfThemWhole) {
  testing::TempDir dir;
  std::ofstream("OUT.TXT", std::ios::binary) << "LAST WEEK";
  fs::permissions("OUT.TXT", fs::perms(0666));
  fs::permissions(".", fs::perms(0555));
  const std::string longer(200000, 'L'), shorter(70000, 'S');
  const int status = pt::testing::RunUnprivileged([&] {
    for (int pair = 0; pair < 150; ++pair) {
      const pid_t first = SpoolInChild(pair % 2 ? longer : shorter);
      const pid_t second = SpoolInChild(pair % 2 ? shorter : longer);
      for (const pid_t pid : {first, second}) {
        int child = 0;
        if (waitpid(pid, &child, 0) != pid || !WIFEXITED(child) || WEXITSTATUS(child) != 0)
          return 2;
      }
      const std::string now = Contents("OUT.TXT");
      if (now != longer && now != shorter) return 3;
    }
    return 0;
  });
  fs::permissions(".", fs::perms::owner_all);
  EXPECT_EQ(status, 0);
}

// A TMPDIR that cannot hold the spool is named as the failure, apart from
// the target, and the target keeps its bytes.
TEST(ReplacingFile, ASpoolThatCannotBeMadeNamesTmpdir) {
  testing::TempDir dir;
  std::ofstream("OUT.TXT", std::ios::binary) << "LAST WEEK";
  fs::permissions("OUT.TXT", fs::perms(0666));
  fs::permissions(".", fs::perms(0555));
  const std::string missing = fs::current_path().string() + "/NO-SUCH-FOLDER";
  const int status = pt::testing::RunUnprivileged([&] {
    if (setenv("TMPDIR", missing.c_str(), 1) != 0) return 9;
    int code = 0;
    std::string note;
    if (ReplacingFile::open_name("OUT.TXT", code, &note)) return 10;
    if (code != 53) return 11;
    return note == "TMPDIR " + missing + " cannot hold the bytes until they go over it" ? 0 : 12;
  });
  fs::permissions(".", fs::perms::owner_all);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Contents("OUT.TXT"), "LAST WEEK");
}

TEST(ReplacingFile, TheSignalGuardPutsTheHandlersBack) {
  auto* const before = signal(SIGHUP, SIG_IGN);
  { const unfinished_file::RemovedBySignals signals; }
  EXPECT_EQ(signal(SIGHUP, before), SIG_IGN);
}

}  // namespace
}  // namespace pt
