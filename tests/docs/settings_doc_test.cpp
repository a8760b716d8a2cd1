// docs/league-files.md describes the settings file's keys in a table of its
// own; this keeps that table and the reader's rows equal.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "sheet/core/settings_table.h"

namespace pt::sheet {
namespace {

using Key = std::pair<std::string, std::string>;  // its table ("" at the top) and name

std::string SettingsSection() {
  std::ifstream in(std::string(PT_SOURCE_DIR) + "/docs/league-files.md");
  std::stringstream doc;
  doc << in.rdbuf();
  const std::string text = doc.str();
  const std::size_t begin = text.find("\n## The settings file");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find("\n## ", begin + 1) - begin);
}

// The keys of the section's table: a row "| `[handicap]` `percent` | ..."
// or, at the top, "| `encoding` (top level) | ...".
std::set<Key> DocumentedKeys(const std::string& section) {
  std::set<Key> keys;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    const std::string cell = line.substr(2, line.find(" |", 2) - 2);
    std::string names[2];
    std::size_t at = 0;
    for (std::string& name : names) {
      const std::size_t open = cell.find('`', at);
      if (open == std::string::npos) break;
      const std::size_t close = cell.find('`', open + 1);
      name = cell.substr(open + 1, close - open - 1);
      at = close + 1;
    }
    if (names[0].size() > 2 && names[0].front() == '[' && names[0].back() == ']')
      keys.insert({names[0].substr(1, names[0].size() - 2), names[1]});
    else
      keys.insert({"", names[0]});
  }
  return keys;
}

TEST(SettingsDoc, TheLeagueFilesPageDescribesEveryKeyAndNoOther) {
  const std::string section = SettingsSection();
  ASSERT_FALSE(section.empty()) << "docs/league-files.md has no section on the settings file";
  std::set<Key> documented = DocumentedKeys(section);
  for (const SettingRow& row : SettingRows()) {
    const Key key{std::string(row.table), std::string(row.key)};
    EXPECT_EQ(documented.erase(key), 1u)
        << "docs/league-files.md's table of settings has no line for "
        << (row.table.empty() ? "" : "`[" + key.first + "]` ") << "`" << key.second << "`";
  }
  for (const Key& key : documented)
    ADD_FAILURE() << "docs/league-files.md describes a setting the reader does not know: ["
                  << key.first << "] " << key.second;
}

}  // namespace
}  // namespace pt::sheet
