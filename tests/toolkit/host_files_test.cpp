#include "toolkit/text/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/unprivileged.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh directory of its own, which is also the
// current directory while it runs.
class HostFiles : public ::testing::Test {
 protected:
  // The old directory is recorded before the chdir because TearDown has to go back there. A failed
  // ASSERT here leaves SetUp at once and the test body is not run.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pt_host_files_XXXXXX").string();
    // mkdtemp replaces the six X characters in the buffer itself, so pattern holds the real
    // directory name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    // Step out before deleting: a process left in a removed directory has no valid current
    // directory, and the getcwd of the next SetUp would fail.
    EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
    fs::remove_all(dir_);
  }

  static void make_file(const fs::path& path, const std::string& content = "") {
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::string content_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Reads from the descriptor's current offset and leaves it open for the caller to close. Both
  // the end of the file (0) and a read error (-1) end the loop.
  static std::string content_of(int fd) {
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
      out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
  static std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to be comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
  std::string old_cwd_;
};

// The files to create, the name to look up, and the entry expected back in its spelling on disk;
// nullopt stands for no match.
struct LookupCase {
  std::vector<std::string> files;
  std::string name;
  std::optional<std::string> found;
};

// With league.LDA, League.lda and LEAGUE.lda present, LEAGUE.LDA has no exact match. Capitals come
// before small letters in byte order, so LEAGUE.lda is the first folded match and is returned.
TEST_F(HostFiles, FindEntry) {
  const LookupCase cases[] = {
      {{"league.lda"}, "LEAGUE.LDA", "league.lda"},
      {{"league.lda", "LEAGUE.LDA"}, "LEAGUE.LDA", "LEAGUE.LDA"},
      {{"LEAGUE.LDA", "league.lda"}, "league.lda", "league.lda"},
      // No exact match: the folded matches in byte order, first one wins.
      {{"league.LDA", "League.lda", "LEAGUE.lda"}, "LEAGUE.LDA", "LEAGUE.lda"},
      {{"league.lda", "LEAGUE.LDA"}, "League.Lda", "LEAGUE.LDA"},
      // "*" and "?" are characters, not patterns.
      {{"*.LDA", "X.LDA"}, "*.LDA", "*.LDA"},
      {{"*.LDA", "X.LDA"}, "X.LDA", "X.LDA"},
      {{"*.LDA"}, "*.lda", "*.LDA"},
      {{"X.LDA"}, "*.LDA", std::nullopt},
      {{"X.LDA"}, "?.LDA", std::nullopt},
      {{"A B.TXT"}, "a b.txt", "A B.TXT"},
      {{"A B.TXT"}, "AB.TXT", std::nullopt},
      {{"LEAGUE.LDA"}, "LEAGUE.LD", std::nullopt},
      {{"LEAGUE.LDA"}, "LEAGUE.LDAX", std::nullopt},
      // Only letters fold: these pairs differ by the case bit alone.
      {{"[.TXT"}, "{.TXT", std::nullopt},
      {{"@.TXT"}, "`.TXT", std::nullopt},
      {{"\xc9.TXT"}, "\xe9.TXT", std::nullopt},
      {{}, "LEAGUE.LDA", std::nullopt},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a subdirectory of its own (case0, case1, ...), so files of an earlier case
    // cannot match.
    const std::string sub = "case" + std::to_string(n++);
    fs::create_directory(sub);
    for (const auto& f : c.files) make_file(fs::path(sub) / f);
    EXPECT_EQ(find_entry(sub, c.name), c.found);
  }
  // A directory that does not exist gives the same answer as one without a match.
  EXPECT_EQ(find_entry("no such dir", "X"), std::nullopt);
}

TEST_F(HostFiles, ExactMatchWinsWhereverItIsListed) {
  // All 16 spellings of one name: each must find itself, whichever of the
  // others (smaller in byte order or not) the listing shows before or after it.
  std::vector<std::string> spellings;
  // Bit i of the counter makes letter i a capital: 5 is binary 0101 and gives "AbCd". All 16 files
  // exist before the first lookup, which needs a file system that tells case apart.
  for (int bits = 0; bits < 16; ++bits) {
    std::string name = "abcd";
    for (int i = 0; i < 4; ++i)
      if (bits & (1 << i)) name[i] = static_cast<char>(name[i] - 'a' + 'A');
    spellings.push_back(name);
    make_file(name);
  }
  for (const auto& name : spellings) EXPECT_EQ(find_entry(".", name), name);
}

// A league folder that may be entered but not listed (mode 711 to others):
// the name as the program forms it is found and opened. Another spelling
// cannot be, as no entry can be compared.
TEST_F(HostFiles, TheExactNameInAFolderThatCannotBeListed) {
  fs::create_directory("locked");
  make_file("locked/LEAGUE.LDA", "LEAGUE");
  const auto enter_only = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  // mkdtemp creates the directory for its owner alone; the execute bits let another user pass
  // through it to reach locked.
  fs::permissions(".", fs::perms::owner_all | enter_only);
  fs::permissions("locked", enter_only);
  const int status = pt::testing::RunUnprivileged([] {
    // Confirms the precondition first: if the listing worked, the lookups below would not show
    // what happens without one.
    DIR* listed = opendir("locked");
    if (listed != nullptr) return 2;  // the folder could be listed after all
    if (chdir("locked") != 0) return 3;
    if (find_entry(".", "LEAGUE.LDA") != "LEAGUE.LDA") return 4;
    if (find_entry(".", "league.lda").has_value()) return 5;
    int code = -1;
    const int fd = open_for_input("LEAGUE.LDA", code);
    if (fd < 0 || code != 0) return 6;
    const bool read_back = content_of(fd) == "LEAGUE";
    close(fd);
    return read_back ? 0 : 7;
  });
  // The owner's rights come back so that TearDown can list and empty the folder.
  fs::permissions("locked", fs::perms::owner_all);
  EXPECT_EQ(status, 0) << "2: listed anyway, 3: not entered, 4: exact name not found, "
                          "5: another spelling found, 6: not opened, 7: other content";
}

struct OpenCase {
  std::string name;
  int code;  // 0: opens, and reads content
  std::string content;
};

TEST_F(HostFiles, OpenForInput) {
  make_file("league.lda", "LEAGUE");
  make_file("LEAGUE.LDA", "UPPER");
  make_file("sheet.cap", "SHEET");
  make_file("*.LDA", "STAR");
  fs::create_directory("DATA.DIR");
  const OpenCase cases[] = {
      {"league.lda", 0, "LEAGUE"},
      {"LEAGUE.LDA", 0, "UPPER"},
      {"SHEET.CAP", 0, "SHEET"},
      {"*.LDA", 0, "STAR"},
      {"X.LDA", 53, ""},
      {"MISSING", 53, ""},
      {"DATA.DIR", 75, ""},
      {"data.dir", 75, ""},
      {".", 75, ""},
      {"", 64, ""},
      {"./sheet.cap", 64, ""},
      {"DATA.DIR/", 64, ""},
      {std::string("sheet.cap\0X", 11), 64, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value no case expects, so a call that leaves the code unset is noticed.
    int code = -1;
    const int fd = open_for_input(c.name, code);
    EXPECT_EQ(code, c.code);
    if (c.code == 0) {
      ASSERT_GE(fd, 0);
      EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
      EXPECT_EQ(content_of(fd), c.content);
      close(fd);
    } else {
      EXPECT_EQ(fd, -1);
    }
  }
}

// A sheet file's open, its bytes and its commit, as the output of a run
// takes them: 0, or the code of the step that failed.
int WriteOutput(std::string_view name, std::string_view bytes) {
  int code = -1;
  const ReplacingOutput out = open_replacing_output(name, code);
  if (code != 0) {
    EXPECT_EQ(out.fd, -1);
    return code;
  }
  EXPECT_NE(fcntl(out.fd, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(write(out.fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(out.fd);
  return commit_replacing_output(out);
}

TEST_F(HostFiles, OutputReplacesTheExistingMatch) {
  make_file("sheet.cap", "OLD CONTENT");
  EXPECT_EQ(WriteOutput("SHEET.CAP", "NEW"), 0);
  EXPECT_EQ(entries(), std::vector<std::string>{"sheet.cap"});
  EXPECT_EQ(content_of("sheet.cap"), "NEW");
}

TEST_F(HostFiles, OutputPrefersTheExactMatch) {
  make_file("sheet.cap", "LOWER");
  make_file("SHEET.CAP", "UPPER");
  EXPECT_EQ(WriteOutput("SHEET.CAP", "NEW"), 0);
  EXPECT_EQ(content_of("SHEET.CAP"), "NEW");
  EXPECT_EQ(content_of("sheet.cap"), "LOWER");
}

TEST_F(HostFiles, OutputCreatesANewFileUnderTheGivenName) {
  make_file("X.LDA", "X");
  EXPECT_EQ(WriteOutput("*.LDA", ""), 0);
  EXPECT_EQ(entries(), (std::vector<std::string>{"*.LDA", "X.LDA"}));
  EXPECT_EQ(content_of("X.LDA"), "X");
}

TEST_F(HostFiles, OutputFailures) {
  fs::create_directory("data.dir");
  const OpenCase cases[] = {
      {"data.dir", 75, ""},
      {"DATA.DIR", 75, ""},
      {"", 64, ""},
      {"data.dir/X", 64, ""},
      {std::string("A\0B", 3), 64, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WriteOutput(c.name, "NEW"), c.code);
  }
  // Nothing was created by the failed opens.
  EXPECT_EQ(entries(), std::vector<std::string>{"data.dir"});
  EXPECT_TRUE(fs::is_empty("data.dir"));
}

}  // namespace
}  // namespace pt
