#include "sheet/core/league_settings.h"

#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "sheet/core/settings_bounds.h"
#include "sheet/core/settings_table.h"
#include "toolkit/text/ascii_fold.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/fd_io.h"
#include "toolkit/text/host_files.h"

namespace pt::sheet {

namespace {

// Far above any league's settings; a larger file is not one.
constexpr std::size_t kLargestSettingsFile = std::size_t{1} << 20;
// A text quoted in a message: at most this long, its control bytes shown as
// '?', so that a value can add no line or terminal command to the message.
constexpr std::size_t kLongestQuote = 40;

// toml++ counts lines from 1, which leaves 0 free for an error about the file as a whole.
int LineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

std::string Printable(std::string text) {
  // The cast matters where char is signed: a byte of a UTF-8 letter would be negative, count as
  // below 0x20 and turn into '?'.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

// A value as the reason names it: "120", "the text \"90\"", "a table".
std::string ValueWords(const toml::node& node) {
  if (const auto* v = node.as_integer()) return std::to_string(v->get());
  if (const auto* v = node.as_floating_point()) {
    // The shortest text that reads back as the number: 0.9 as the file has it.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v->get()).ptr;
    return std::string(text, end);
  }
  if (const auto* v = node.as_boolean()) return v->get() ? "true" : "false";
  if (const auto* v = node.as_string()) {
    const std::string text = Printable(v->get().substr(0, kLongestQuote));
    return "the text \"" + text + (v->get().size() > kLongestQuote ? "...\"" : "\"");
  }
  if (node.is_array()) return "a list";
  if (node.is_table()) return "a table";
  return "a date or time";
}

// The problems of one file; the first of them in the file is told.
class Findings {
 public:
  // Only a reference is kept, so the file name must outlive the Findings.
  explicit Findings(const std::string& file) : file_(file) {}

  // A key of the file's own (an unknown one) is quoted as a value is.
  void add(int line, std::string key, std::string reason) {
    if (key.size() > kLongestQuote) key = key.substr(0, kLongestQuote) + "...";
    errors_.push_back(
        SettingsError{file_, line, Printable(std::move(key)), Printable(std::move(reason))});
  }
  bool any() const { return !errors_.empty(); }
  // Call it only when any() is true, as an empty list has no element to dereference. Of findings
  // on the same line, the one added first wins.
  SettingsError first() const {
    return *std::min_element(
        errors_.begin(), errors_.end(),
        [](const SettingsError& a, const SettingsError& b) { return a.line < b.line; });
  }

 private:
  const std::string& file_;
  std::vector<SettingsError> errors_;
};

// "a", "a and b", "a, b and c"
std::string Listed(const std::vector<std::string>& items, std::string_view last_joint) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? last_joint : ", ";
    text += items[i];
  }
  return text;
}

// What a row's value must be, in words: "a whole number from 1 to 100".
std::string AllowedWords(const SettingRow& row) {
  switch (row.type) {
    case SettingType::WholeNumber:
      return "a whole number from " + std::to_string(row.low) + " to " + std::to_string(row.high);
    case SettingType::Flag:
      return "true or false";
    case SettingType::Text:
      return std::string(row.what) + " of " + std::to_string(row.low) + " to " +
             std::to_string(row.high) + " printable ASCII characters";
    case SettingType::Choice: {
      std::vector<std::string> quoted;
      for (const std::string_view choice : row.choices)
        quoted.push_back('"' + std::string(choice) + '"');
      return Listed(quoted, " or ");
    }
  }
  return "";
}

// A type as the message on missing keys names it: "a whole number".
std::string_view TypeWords(SettingType type) {
  switch (type) {
    case SettingType::WholeNumber:
      return "a whole number";
    case SettingType::Flag:
      return "true or false";
    case SettingType::Text:
      return "a text";
    case SettingType::Choice:
      return "one of its choices";
  }
  return "";
}

bool IsPrintableAscii(std::string_view text, std::size_t shortest, std::size_t longest) {
  return text.size() >= shortest && text.size() <= longest &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::string KeyOf(const SettingRow& row) {
  return row.table.empty() ? std::string(row.key)
                           : std::string(row.table) + "." + std::string(row.key);
}

const SettingRow* RowOf(std::string_view table, std::string_view key) {
  for (const SettingRow& row : SettingRows())
    if (row.table == table && row.key == key) return &row;
  return nullptr;
}

// The node's value if the row takes it.
std::optional<SettingValue> ValueFor(const SettingRow& row, const toml::node& node) {
  SettingValue value;
  switch (row.type) {
    case SettingType::WholeNumber: {
      const auto* number = node.as_integer();
      if (number == nullptr || number->get() < row.low || number->get() > row.high) return {};
      value.number = static_cast<int>(number->get());
      return value;
    }
    case SettingType::Flag:
      if (const auto* flag = node.as_boolean()) {
        value.flag = flag->get();
        return value;
      }
      return {};
    case SettingType::Text: {
      const auto* text = node.as_string();
      if (text == nullptr || !IsPrintableAscii(text->get(), row.low, row.high)) return {};
      value.text = text->get();
      return value;
    }
    case SettingType::Choice:
      if (const auto* text = node.as_string()) {
        for (value.choice = 0; value.choice < row.choices.size(); ++value.choice) {
          const std::string_view choice = row.choices[value.choice];
          if (row.any_case ? equals_folded(text->get(), choice) : text->get() == choice)
            return value;
        }
      }
      return {};
  }
  return {};
}

void ReadValue(const SettingRow& row, const toml::node& node, LeagueSettings& settings,
               Findings& findings) {
  if (const auto value = ValueFor(row, node))
    row.set(settings, *value);
  else
    findings.add(LineOf(node), KeyOf(row),
                 "must be " + AllowedWords(row) + ", not " + ValueWords(node));
}

// "[handicap] needs percent and basis, each a whole number"
std::string NeedsWords(std::string_view table) {
  std::vector<std::string> names;
  std::vector<std::string> typed;
  bool one_type = true;
  const SettingRow* first = nullptr;
  for (const SettingRow& row : SettingRows()) {
    if (row.table != table || !row.required) continue;
    if (first == nullptr) first = &row;
    one_type = one_type && row.type == first->type;
    names.emplace_back(row.key);
    typed.push_back(std::string(row.key) + " (" + std::string(TypeWords(row.type)) + ")");
  }
  if (first == nullptr) return "";
  const std::string needs = "[" + std::string(table) + "] needs ";
  if (!one_type) return needs + Listed(typed, " and ");
  return needs + Listed(names, " and ") + (names.size() > 1 ? ", each " : ", ") +
         std::string(TypeWords(first->type));
}

// "percent, basis, maximum and negative"
std::string KeysWords(std::string_view table) {
  std::vector<std::string> keys;
  for (const SettingRow& row : SettingRows())
    if (row.table == table) keys.emplace_back(row.key);
  return Listed(keys, " and ");
}

// The tables in the order of their first key: "[handicap]", "[sheets]".
std::vector<std::string> TableNames() {
  std::vector<std::string> tables;
  for (const SettingRow& row : SettingRows()) {
    const std::string name = "[" + std::string(row.table) + "]";
    if (!row.table.empty() && std::find(tables.begin(), tables.end(), name) == tables.end())
      tables.push_back(name);
  }
  return tables;
}

bool IsTableName(std::string_view name) {
  return std::any_of(SettingRows().begin(), SettingRows().end(), [&](const SettingRow& row) {
    return !row.table.empty() && row.table == name;
  });
}

// The table's key that is the row's but for the case of its letters.
const toml::key* KeyInOtherCase(const toml::table& table, const SettingRow& row) {
  for (const auto& [key, node] : table)
    if (key.str() != row.key && equals_folded(key.str(), row.key)) return &key;
  return nullptr;
}

// Why a key of a table is none of its settings, with what it may have meant.
std::string UnknownInTable(std::string_view name, std::string_view key) {
  std::string reason =
      "is no setting of [" + std::string(name) + "], which holds " + KeysWords(name);
  for (const SettingRow& row : SettingRows()) {
    if (row.table == name && equals_folded(key, row.key))
      return reason + "; keys are written in small letters: " + std::string(row.key);
    if (row.table.empty() && row.key == key)
      return reason + "; " + std::string(key) +
             " belongs at the top of the file, before the first table";
  }
  return reason;
}

// A table's keys: the required ones first, then the others as they come. A
// required key written in other capitals is told as the unknown key it is,
// at its own line, not as missing.
void ReadTable(std::string_view name, const toml::table& table, LeagueSettings& settings,
               Findings& findings) {
  for (const SettingRow& row : SettingRows()) {
    if (row.table != name || !row.required) continue;
    if (const toml::node* node = table.get(row.key))
      ReadValue(row, *node, settings, findings);
    else if (KeyInOtherCase(table, row) == nullptr)
      findings.add(LineOf(table), KeyOf(row), "is missing: " + NeedsWords(name));
  }
  for (const auto& [key, node] : table) {
    const SettingRow* row = RowOf(name, key.str());
    if (row == nullptr)
      findings.add(LineOf(node), std::string(name) + "." + std::string(key.str()),
                   UnknownInTable(name, key.str()));
    else if (!row->required)
      ReadValue(*row, node, settings, findings);
  }
}

// A key at the top that is no setting: a table or a key unknown.
void UnknownAtTop(const toml::key& name, const toml::node& node, Findings& findings) {
  std::vector<std::string> settings;
  for (const SettingRow& row : SettingRows())
    if (row.table.empty()) settings.emplace_back(row.key);
  const std::vector<std::string> tables = TableNames();
  settings.insert(settings.end(), tables.begin(), tables.end());
  findings.add(LineOf(node), std::string(name.str()),
               node.is_table() ? "is no table of the settings, which are " + Listed(tables, " and ")
                               : "is no setting; the settings are " + Listed(settings, " and "));
}

// The table a top-level key must be, or a finding.
const toml::table* TableOf(const toml::key& name, const toml::node& node, Findings& findings) {
  // A line such as handicap = 90 fails here with "must be the table [handicap], not 90", and
  // [[handicap]] fails as "a list".
  if (const auto* table = node.as_table()) return table;
  findings.add(LineOf(node), std::string(name.str()),
               "must be the table [" + std::string(name.str()) + "], not " + ValueWords(node));
  return nullptr;
}

SettingsError Unreadable(const std::string& file_name, int code) {
  return SettingsError{file_name, 0, "",
                       "cannot be read (" + error_message_for(code, Location{}) +
                           "); make it a file this user may read, or remove it"};
}

// The file's bytes; an error that names what failed and how to go on.
std::variant<std::string, SettingsError> ReadFile(const std::string& path,
                                                  const std::string& file_name) {
  int code = 0;
  const int fd = open_regular_for_input(path, code);
  if (fd < 0) return Unreadable(file_name, code);
  // The descriptor is closed right after this read, before its result is looked at, so no return
  // below can leak it.
  WholeRead read = read_to_end(fd, kLargestSettingsFile);
  ::close(fd);
  if (read.too_long)
    return SettingsError{file_name, 0, "",
                         "is larger than 1 MiB, too large for a league's settings; "
                         "make it the league's few settings or remove it"};
  if (read.error != 0) return Unreadable(file_name, code_for_errno(read.error));
  // The move is needed because a member of a local is not moved by itself on return.
  return std::move(read.bytes);
}

}  // namespace

bool IsPaperName(std::string_view name) { return IsPrintableAscii(name, 1, kLongestPaperName); }

std::optional<Lineup> LineupOf(const LeagueSettings& settings) {
  if (!settings.lineup_bowlers) return std::nullopt;
  return Lineup{*settings.lineup_bowlers, settings.vacancy, settings.substitutes};
}

SettingsResult ParseLeagueSettings(std::string_view text, const std::string& file_name) {
  // The parser recurses into keys and values: a file far deeper than any
  // settings is refused before it can run it out of stack.
  if (auto error = SettingsOutOfBounds(text, file_name)) return std::move(*error);
  toml::table root;
  try {
    root = toml::parse(text, file_name);
  } catch (const toml::parse_error& error) {
    return SettingsError{file_name, static_cast<int>(error.source().begin.line), "",
                         "is not TOML (" + Printable(std::string(error.description())) +
                             "); settings are lines such as percent = 90 under [handicap]"};
  }
  LeagueSettings settings;
  Findings findings(file_name);
  for (const auto& [name, node] : root) {
    if (const SettingRow* row = RowOf("", name.str())) {
      ReadValue(*row, node, settings, findings);
    } else if (IsTableName(name.str())) {
      if (const auto* table = TableOf(name, node, findings))
        ReadTable(name.str(), *table, settings, findings);
    } else {
      UnknownAtTop(name, node, findings);
    }
  }
  if (findings.any()) return findings.first();
  return settings;
}

SettingsResult LeagueSettingsFor(const std::string& league_file) {
  const std::size_t slash = league_file.rfind('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : league_file.substr(0, slash);
  std::string base = slash == std::string::npos ? league_file : league_file.substr(slash + 1);
  if (const std::size_t dot = base.rfind('.'); dot != std::string::npos && dot != 0)
    base.resize(dot);
  const std::optional<std::string> entry = find_entry(dir, base + ".toml");
  if (!entry) return LeagueSettings{};
  // Messages name the file as the league file is named: in its folder, if any.
  const std::string folder = slash == std::string::npos ? "" : league_file.substr(0, slash + 1);
  const std::string file_name = folder + *entry;
  // Two names that differ in capitals only: either could be meant, so neither is read.
  for (const std::string& other : folded_entries(dir, base + ".toml"))
    if (other != *entry)
      return SettingsError{file_name, 0, "",
                           "has a twin, " + folder + other +
                               ", whose name differs only in capitals; either could be the "
                               "league's settings, so neither is read: remove or rename one"};
  auto bytes = ReadFile(dir + "/" + *entry, file_name);
  if (auto* error = std::get_if<SettingsError>(&bytes)) return std::move(*error);
  return ParseLeagueSettings(std::get<std::string>(bytes), file_name);
}

// When the settings failed, the encoding falls back to Detect, so the caller has a value either
// way.
FileEncoding EncodingOf(const SettingsResult& settings) {
  const auto* read = std::get_if<LeagueSettings>(&settings);
  return read != nullptr ? read->encoding : FileEncoding::Detect;
}

std::string SettingsErrorText(const SettingsError& error) {
  std::string text = error.file;
  if (error.line > 0) text += " line " + std::to_string(error.line);
  text += ": ";
  if (!error.key.empty())
    text += error.key + " ";
  else
    text += "the file ";
  text += error.reason;
  return text;
}

}  // namespace pt::sheet
