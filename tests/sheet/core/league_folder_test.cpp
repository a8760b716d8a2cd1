// The leagues a folder holds, as FILE NOT FOUND and Tab at FILENAME name them.
#include "sheet/core/league_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sheet/core/core_fixture.h"

namespace pt::sheet {
namespace {

using testing::TempDir;
using testing::WriteFile;

// A league is NAME.LDA with a NAME.BDA, each in any case of letters and both
// files; a lone file, a folder or a link to nothing is none.
TEST(LeaguesIn, TheLdaFilesWithTheirBdaBeside) {
  TempDir dir;
  for (const char* file : {"SUNNY.LDA", "SUNNY.BDA", "demo.lda", "DEMO.bda", "HALF.LDA",
                           "ONLYBOWLERS.BDA", "notes.txt", ".LDA", "DIR.BDA"})
    WriteFile(file, "");
  std::filesystem::create_directory("DIR.LDA");
  std::filesystem::create_symlink("nowhere", "GONE.LDA");
  WriteFile("GONE.BDA", "");
  EXPECT_EQ(LeaguesIn("."), (std::vector<std::string>{"SUNNY", "demo"}));
  EXPECT_EQ(LeaguesIn(dir.path().string() + "/none"), std::vector<std::string>{});
}

}  // namespace
}  // namespace pt::sheet
