// The project's version is the one version of what is shipped: the
// changelog's top entry is of it, and the manual pages made from docs/ carry
// it on their .TH line (--version is checked on the built programs).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace pt {
namespace {

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

TEST(Version, TheChangelogsTopEntryIsTheProjectsVersion) {
  const std::string top = FirstLine(std::string(PT_SOURCE_DIR) + "/dist/changelog");
  EXPECT_EQ(top.substr(0, top.find(')') + 1), "pintally-sheets (" PT_SUITE_VERSION ")");
}

TEST(Version, TheManualPagesSayTheProjectsVersion) {
  const struct {
    const char* page;
    const char* th;
  } pages[] = {
      {"ptsheet.1", ".TH PTSHEET 1 \"2024\" \"ptsheet " PT_SUITE_VERSION "\""},
      {"ptlaunch.1", ".TH PTLAUNCH 1 \"2024\" \"ptlaunch " PT_SUITE_VERSION "\""},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.page);
    const std::string line = FirstLine(std::string(PT_MAN_PAGE_DIR) + "/" + p.page);
    EXPECT_EQ(line.substr(0, std::string(p.th).size()), p.th);
  }
}

}  // namespace
}  // namespace pt
