// Which file stands for a program on this host.
#include "launcher/program_files.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "launcher_fixture.h"
#include "tests/support/unprivileged.h"

namespace pt::launcher::testing {
namespace {

using Kind = ScratchDir::Kind;

struct LocateCase {
  std::vector<FolderFile> here;   // files of the current directory
  std::vector<FolderFile> there;  // files of the second directory
  const char* found;              // "./x" here, "there/x" in the second; "" none
};
void PrintTo(const LocateCase& c, std::ostream* os) { *os << "expecting \"" << c.found << '"'; }

class Locate : public ::testing::TestWithParam<LocateCase> {};

TEST_P(Locate, FindsTheProgramByNameWithOrWithoutExe) {
  const LocateCase& c = GetParam();
  ScratchDir dir;
  dir.make_dir("there");
  for (const FolderFile& f : c.here) dir.make(f.name, f.kind);
  for (const FolderFile& f : c.there) dir.make("there/" + f.name, f.kind);
  const ProgramFiles files({".", "there"});
  const std::optional<std::string> found = files.locate("PTSHEET");
  if (std::string(c.found).empty()) {
    EXPECT_EQ(found, std::nullopt);
  } else {
    EXPECT_EQ(found, std::optional<std::string>(c.found));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, Locate,
    ::testing::Values(
        LocateCase{{{"ptsheet"}}, {}, "./ptsheet"},
        LocateCase{{{"PtSheet.Exe"}}, {}, "./PtSheet.Exe"},
        // The host's own program file wins over a ".exe" next to it.
        LocateCase{{{"PTSHEET.EXE"}, {"ptsheet"}}, {}, "./ptsheet"},
        LocateCase{{}, {{"PTSHEET.EXE"}}, "there/PTSHEET.EXE"},
        // The current directory comes first, even with only a ".exe".
        LocateCase{{{"ptsheet.exe"}}, {{"ptsheet"}}, "./ptsheet.exe"},
        LocateCase{{{"ptsheet.com"}, {"ptsheet.exe.old"}, {"xptsheet"}}, {}, ""},
        LocateCase{{}, {}, ""},
        // Only what this host can start counts: an ELF image or a "#!" script
        // with the execute permission; the next candidate is taken instead.
        LocateCase{{{"PTSHEET.EXE", Kind::Elf}}, {}, "./PTSHEET.EXE"},
        LocateCase{{{"PTSHEET.EXE", Kind::DosImage}}, {{"ptsheet"}}, "there/ptsheet"},
        LocateCase{{{"ptsheet", Kind::Folder}}, {{"ptsheet"}}, "there/ptsheet"},
        LocateCase{{{"ptsheet", Kind::NotExecutable}}, {{"ptsheet"}}, "there/ptsheet"},
        LocateCase{{{"ptsheet", Kind::DosImage}, {"PTSHEET.EXE"}}, {}, "./PTSHEET.EXE"},
        LocateCase{{{"PTSHEET", Kind::Folder}, {"ptsheet"}}, {}, "./ptsheet"},
        LocateCase{{{"PTSHEET.EXE", Kind::DosImage}}, {{"PTSHEET.EXE", Kind::DosImage}}, ""}));

TEST(Locate, SkipsADirectoryThatCannotBeListed) {
  ScratchDir dir;
  dir.program("bin/ptsheet");
  const ProgramFiles files({"no-such-dir", "bin"});
  EXPECT_EQ(files.locate("PTSHEET"), std::optional<std::string>("bin/ptsheet"));
}

// A folder that may be entered but not listed: the name as the program asks
// for it and the name in small letters are looked up as they are.
TEST(Locate, InAFolderThatCannotBeListedByExactNames) {
  ScratchDir dir;
  const struct {
    const char* folder;
    const char* file;
    const char* found;  // "" none
  } cases[] = {
      {"exact", "PTSHEET.EXE", "exact/PTSHEET.EXE"},
      {"small", "ptsheet", "small/ptsheet"},
      {"mixed", "PtSheet", ""},
  };
  namespace fs = std::filesystem;
  const auto enter_only = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(dir.path(), fs::perms::owner_all | enter_only);
  for (const auto& c : cases) {
    dir.program(std::string(c.folder) + "/" + c.file);
    fs::permissions(dir.path() + "/" + c.folder, enter_only);
  }
  const int status = pt::testing::RunUnprivileged([&] {
    for (int n = 0; n < static_cast<int>(std::size(cases)); ++n) {
      const ProgramFiles files({cases[n].folder});
      const std::string found = files.locate("PTSHEET").value_or("");
      if (opendir(cases[n].folder) != nullptr || found != cases[n].found) return 10 + n;
    }
    return 0;
  });
  for (const auto& c : cases) fs::permissions(dir.path() + "/" + c.folder, fs::perms::owner_all);
  EXPECT_EQ(status, 0) << "10 + the number of the case that was listed or found otherwise";
}

// The folders of PATH come after the launcher's own: a program of the suite
// put on PATH is found there, one beside the launcher first.
TEST(Locate, SearchesThePathFoldersLast) {
  ScratchDir dir;
  dir.program("path1/pintally");
  dir.program("path2/ptyears");
  dir.program("path2/ptsheet");
  dir.program("own/ptsheet");
  const ProgramFiles files({".", "own"}, {"path1", "path2"});
  EXPECT_EQ(files.locate("PINTALLY"), std::optional<std::string>("path1/pintally"));
  EXPECT_EQ(files.locate("PTYEARS"), std::optional<std::string>("path2/ptyears"));
  EXPECT_EQ(files.locate("PTSHEET"), std::optional<std::string>("own/ptsheet"));
  EXPECT_EQ(files.locate("PTCONFIG"), std::nullopt);
}

TEST(SearchPathFolders, InOrderEachOnceWithoutEmptyEntries) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SearchPathFolders(""), V{});
  EXPECT_EQ(SearchPathFolders("/usr/bin"), (V{"/usr/bin"}));
  EXPECT_EQ(SearchPathFolders("/a::/b:/a:"), (V{"/a", "/b"}));
  EXPECT_EQ(SearchPathFolders(":bin:/my dir"), (V{"bin", "/my dir"}));
}

TEST(RunningProgramDirectory, IsTheDirectoryHoldingThisTestProgram) {
  const std::optional<std::string> dir = RunningProgramDirectory();
  ASSERT_TRUE(dir.has_value());
  EXPECT_TRUE(std::filesystem::path(*dir).is_absolute());
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(*dir) / "launcher_tests"))
      << *dir;
}

}  // namespace
}  // namespace pt::launcher::testing
