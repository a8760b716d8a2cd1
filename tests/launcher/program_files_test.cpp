// Which file stands for a program on this host.
#include "launcher/program_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "launcher_fixture.h"

namespace pt::launcher::testing {
namespace {

struct LocateCase {
  std::vector<std::string> here;   // files of the current directory
  std::vector<std::string> there;  // files of the second directory
  const char* found;               // "./x" here, "there/x" in the second; "" none
};
void PrintTo(const LocateCase& c, std::ostream* os) { *os << "expecting \"" << c.found << '"'; }

class Locate : public ::testing::TestWithParam<LocateCase> {};

TEST_P(Locate, FindsTheProgramByNameWithOrWithoutExe) {
  const LocateCase& c = GetParam();
  ScratchDir dir;
  dir.make_dir("there");
  for (const std::string& f : c.here) dir.write(f, "");
  for (const std::string& f : c.there) dir.write("there/" + f, "");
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
    ::testing::Values(LocateCase{{"ptsheet"}, {}, "./ptsheet"},
                      LocateCase{{"PtSheet.Exe"}, {}, "./PtSheet.Exe"},
                      // The host's own program file wins over a ".exe" next to it.
                      LocateCase{{"PTSHEET.EXE", "ptsheet"}, {}, "./ptsheet"},
                      LocateCase{{}, {"PTSHEET.EXE"}, "there/PTSHEET.EXE"},
                      // The current directory comes first, even with only a ".exe".
                      LocateCase{{"ptsheet.exe"}, {"ptsheet"}, "./ptsheet.exe"},
                      LocateCase{{"ptsheet.com", "ptsheet.exe.old", "xptsheet"}, {}, ""},
                      LocateCase{{}, {}, ""}));

TEST(Locate, SkipsADirectoryThatCannotBeListed) {
  ScratchDir dir;
  dir.write("bin/ptsheet", "");
  const ProgramFiles files({"no-such-dir", "bin"});
  EXPECT_EQ(files.locate("PTSHEET"), std::optional<std::string>("bin/ptsheet"));
}

TEST(RunningProgramDirectory, IsTheDirectoryHoldingThisTestProgram) {
  const std::optional<std::string> dir = running_program_directory();
  ASSERT_TRUE(dir.has_value());
  EXPECT_TRUE(std::filesystem::path(*dir).is_absolute());
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(*dir) / "launcher_tests"))
      << *dir;
}

}  // namespace
}  // namespace pt::launcher::testing
