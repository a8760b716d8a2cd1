// The folders are the layers: every library has a folder of its own, and no
// source stands loose beside them but a program's main.cpp. This keeps the
// tree as docs/architecture.md draws it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace pt {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> LooseSources(const fs::path& folder) {
  std::vector<std::string> loose;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    if (entry.path().filename() == "main.cpp") continue;
    loose.push_back(entry.path().filename().string());
  }
  return loose;
}

TEST(Layout, NoSourceStandsBesideTheLibraryFolders) {
  for (const char* folder : {"toolkit", "sheet", "."}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(LooseSources(fs::path(PT_SOURCE_DIR) / folder), std::vector<std::string>{});
  }
}

TEST(Layout, EveryLibraryFolderIsBuiltAsOneLibrary) {
  const std::set<std::string> folders = {
      "toolkit/text",    "toolkit/services", "toolkit/console",
      "toolkit/dialogs", "toolkit/terminal", "toolkit/printer",
      "toolkit/spooler", "toolkit/pdf",      "toolkit/print_module",
      "toolkit/output",  "sheet/core",       "sheet/check",
      "sheet/cli",       "sheet/screens",    "launcher"};
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(fs::exists(fs::path(PT_SOURCE_DIR) / folder / "CMakeLists.txt"));
  }
  // A new folder of sources is a new layer: it is named here and in the
  // architecture's diagram.
  for (const char* parent : {"toolkit", "sheet"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(PT_SOURCE_DIR) / parent)) {
      if (!entry.is_directory()) continue;
      const std::string name = std::string(parent) + "/" + entry.path().filename().string();
      EXPECT_TRUE(folders.count(name)) << name << " is not a known layer";
    }
  }
}

}  // namespace
}  // namespace pt
