// The writer every file output shares: the target changes only at a commit,
// and every other way out leaves it as it was with no temporary file beside
// it. What the console's file channel adds (its codes, links, devices) is in
// file_output_test.cpp.
#include "toolkit/text/replacing_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"
#include "toolkit/text/unfinished_file.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> Folder() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename());
  return names;
}

enum class End { Commit, CommitQuietly, Abandon, Destroyed, Thrown, Signalled };

// Writes "NEW" over "OLD" in OUT.TXT and leaves the file the given way.
void WriteAndEnd(End end) {
  int code = -1;
  std::optional<ReplacingFile> file = ReplacingFile::open_name("out.txt", code);
  ASSERT_TRUE(file) << code;
  ASSERT_FALSE(file->in_place());
  ASSERT_EQ(file->write("NEW"), 0);
  switch (end) {
    case End::Commit:
      EXPECT_EQ(file->commit(), 0);
      break;
    case End::CommitQuietly:
      file->commit_quietly();
      break;
    case End::Abandon:
      file->abandon();
      EXPECT_EQ(file->commit(), 0) << "nothing is left to commit";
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

TEST(ReplacingFile, TheSignalGuardPutsTheHandlersBack) {
  auto* const before = signal(SIGHUP, SIG_IGN);
  { const unfinished_file::RemovedBySignals signals; }
  EXPECT_EQ(signal(SIGHUP, before), SIG_IGN);
}

}  // namespace
}  // namespace pt
