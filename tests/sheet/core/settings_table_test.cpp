#include "sheet/core/settings_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace pt::sheet {
namespace {

std::string KeyOf(const SettingRow& row) {
  return row.table.empty() ? std::string(row.key)
                           : std::string(row.table) + "." + std::string(row.key);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string OtherCase(std::string_view text) {
  std::string other(text);
  for (char& c : other)
    c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                    : static_cast<char>(std::toupper(c));
  return other;
}

struct Literals {
  std::vector<std::string> taken;
  std::vector<std::string> refused;
};

// Values at the edges of what the row takes, and just past them.
Literals LiteralsOf(const SettingRow& row) {
  Literals l;
  switch (row.type) {
    case SettingType::WholeNumber:
      l.taken = {std::to_string(row.low), std::to_string(row.high)};
      l.refused = {std::to_string(row.low - 1), std::to_string(row.high + 1),
                   Quoted(std::to_string(row.low)), "1.5"};
      break;
    case SettingType::Flag:
      l.taken = {"true", "false"};
      l.refused = {"1", "\"true\""};
      break;
    case SettingType::Text:
      l.taken = {Quoted(std::string(row.low, 'A')), Quoted(std::string(row.high, '~'))};
      l.refused = {Quoted(std::string(row.high + 1, 'A')), Quoted("A\\u0007"), "1",
                   "[" + Quoted("A") + "]"};
      if (row.low > 0) l.refused.push_back(Quoted(std::string(row.low - 1, 'A')));
      break;
    case SettingType::Choice:
      for (const std::string_view choice : row.choices) {
        l.taken.push_back(Quoted(choice));
        (row.any_case ? l.taken : l.refused).push_back(Quoted(OtherCase(choice)));
      }
      l.refused.push_back(Quoted("none of them"));
      l.refused.push_back("1");
      break;
  }
  return l;
}

// What the row's key needs beside it: its table and that table's other
// required keys.
std::string Beside(const SettingRow& row) {
  if (row.table.empty()) return "";
  std::string text = "[" + std::string(row.table) + "]\n";
  for (const SettingRow& other : SettingRows()) {
    if (&other == &row || other.table != row.table || !other.required) continue;
    EXPECT_EQ(other.type, SettingType::WholeNumber) << "write a value of its type here";
    text += std::string(other.key) + " = " + std::to_string(other.low) + "\n";
  }
  return text;
}

std::string FileWith(const SettingRow& row, const std::string& value) {
  return Beside(row) + std::string(row.key) + " = " + value + "\n";
}

// Every key is read as its row says, the edges of its range or its choices
// taken and what is past them refused, naming the key; a value other than
// the row's default changes the settings and the default leaves them as
// they are without the key.
TEST(SettingsTable, EachKeyTakesWhatItsRowSays) {
  for (const SettingRow& row : SettingRows()) {
    SCOPED_TRACE(KeyOf(row));
    ASSERT_NE(row.set, nullptr);
    EXPECT_FALSE(row.description.empty());
    EXPECT_LE(row.low, row.high);
    const Literals literals = LiteralsOf(row);
    for (const std::string& value : literals.taken) {
      SCOPED_TRACE(value);
      const SettingsResult with = ParseLeagueSettings(FileWith(row, value), "T.toml");
      ASSERT_TRUE(std::holds_alternative<LeagueSettings>(with))
          << SettingsErrorText(std::get<SettingsError>(with));
      if (row.required) continue;
      const SettingsResult without = ParseLeagueSettings(Beside(row), "T.toml");
      ASSERT_TRUE(std::holds_alternative<LeagueSettings>(without));
      EXPECT_EQ(std::get<LeagueSettings>(with) == std::get<LeagueSettings>(without),
                value == row.default_value);
    }
    for (const std::string& value : literals.refused) {
      SCOPED_TRACE(value);
      const SettingsResult result = ParseLeagueSettings(FileWith(row, value), "T.toml");
      ASSERT_TRUE(std::holds_alternative<SettingsError>(result));
      const SettingsError& error = std::get<SettingsError>(result);
      EXPECT_EQ(error.key, KeyOf(row));
      EXPECT_EQ(error.reason.rfind("must be ", 0), 0u) << error.reason;
    }
  }
}

}  // namespace
}  // namespace pt::sheet
