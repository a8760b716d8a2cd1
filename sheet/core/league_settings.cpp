/*
 * Finds a league's settings file, reads it and checks it, giving either complete settings or one
 * error. LeagueSettingsFor locates the file and hands its text to ParseLeagueSettings, which sends
 * each top-level key to its own reader. The readers store good values in the settings and add bad
 * ones to a shared Findings, so reading goes on past a problem. Once there is a finding, the
 * settings are dropped and the finding nearest the top of the file is returned.
 */
#include "sheet/core/league_settings.h"

#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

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
  // Streaming the node writes the number as TOML does, so 90.0 keeps its point and the message
  // shows why it is no whole number.
  if (const auto* v = node.as_floating_point()) {
    std::ostringstream out;
    out << *v;
    return out.str();
  }
  if (const auto* v = node.as_boolean()) return v->get() ? "true" : "false";
  if (const auto* v = node.as_string()) {
    // The cut comes before the cleaning, so a huge text is never processed whole; 41 bytes show as
    // the first 40 and "...".
    const std::string text = Printable(v->get().substr(0, kLongestQuote));
    return "the text \"" + text + (v->get().size() > kLongestQuote ? "...\"" : "\"");
  }
  if (node.is_array()) return "a list";
  if (node.is_table()) return "a table";
  // The other kinds of TOML value are handled above, so a date, a time or both together is left.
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

// A whole number from low to high, or a finding that says so.
std::optional<int> WholeNumber(const toml::node& node, const std::string& key, int low, int high,
                               Findings& findings) {
  // A float gives null here, so 90.0 is refused although its value is whole.
  const auto* value = node.as_integer();
  // The range is tested on the 64-bit value, before the cast: 4294967297 cut to an int first could
  // pass as 1.
  if (value != nullptr && value->get() >= low && value->get() <= high)
    return static_cast<int>(value->get());
  findings.add(LineOf(node), key,
               "must be a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high) + ", not " + ValueWords(node));
  return std::nullopt;
}

// Checks only that the value is a text; the caller judges its content. The words in allowed
// complete the sentence "must be ...".
std::optional<std::string> Text(const toml::node& node, const std::string& key,
                                const std::string& allowed, Findings& findings) {
  if (const auto* value = node.as_string()) return value->get();
  findings.add(LineOf(node), key, "must be " + allowed + ", not " + ValueWords(node));
  return std::nullopt;
}

void UnknownKey(const toml::key& name, const toml::node& node, const std::string& table,
                const std::string& known, Findings& findings) {
  findings.add(LineOf(node), table + "." + std::string(name.str()),
               "is no setting of [" + table + "], which holds " + known);
}

// Gives no rule when percent or basis is missing or wrong. A finding has been added by then, so
// the caller returns an error and the empty result is not mistaken for a league without handicap.
std::optional<HandicapRule> ReadHandicap(const toml::table& table, Findings& findings) {
  HandicapRule rule;
  bool complete = true;
  const auto required = [&](std::string_view name, int low, int high, int& out) {
    const toml::node* node = table.get(name);
    const std::string key = "handicap." + std::string(name);
    if (node == nullptr) {
      // A missing key has no node and so no line of its own; the finding points to the table
      // instead.
      findings.add(LineOf(table), key,
                   "is missing: [handicap] needs percent and basis, each a whole number");
      complete = false;
    } else if (const auto value = WholeNumber(*node, key, low, high, findings)) {
      out = *value;
    } else {
      complete = false;
    }
  };
  required("percent", 1, kMostPercent, rule.percent);
  required("basis", 1, kMostBasis, rule.basis);
  // toml++ iterates a table in the order of its keys, not of the file, which is why Findings
  // compares line numbers to tell the first problem.
  for (const auto& [name, node] : table) {
    // Both were read above; without this skip they would be reported as unknown keys.
    if (name == "percent" || name == "basis") continue;
    if (name == "maximum") {
      // A bad maximum leaves the field empty, as if no limit were set, but its finding keeps the
      // rule from being used.
      rule.maximum = WholeNumber(node, "handicap.maximum", 0, kMostMaximum, findings);
    } else if (name == "negative") {
      if (const auto* value = node.as_boolean())
        rule.negative = value->get();
      else
        findings.add(LineOf(node), "handicap.negative",
                     "must be true or false, not " + ValueWords(node));
    } else {
      UnknownKey(name, node, "handicap", "percent, basis, maximum and negative", findings);
    }
  }
  if (!complete) return std::nullopt;
  return rule;
}

void ReadSheets(const toml::table& table, LeagueSettings& settings, Findings& findings) {
  for (const auto& [name, node] : table) {
    if (name == "paper") {
      constexpr auto kAllowed =
          "a paper name (\"A4\", \"letter\") of 1 to 32 printable ASCII characters";
      // Text has already reported a value that is no text, so the second finding below is only for
      // a text that is no paper name.
      const auto paper = Text(node, "sheets.paper", kAllowed, findings);
      if (paper && IsPaperName(*paper))
        settings.paper = *paper;
      else if (paper)
        findings.add(LineOf(node), "sheets.paper",
                     std::string("must be ") + kAllowed + ", not " + ValueWords(node));
    } else if (name == "pages") {
      constexpr auto kAllowed = "\"team\" or \"match\"";
      const auto pages = Text(node, "sheets.pages", kAllowed, findings);
      // An empty optional equals neither word and falls through to the last test, which skips it.
      // The words must match exactly: "Team" is refused.
      if (pages == "team")
        settings.pages = SheetPages::Team;
      else if (pages == "match")
        settings.pages = SheetPages::Match;
      else if (pages)
        findings.add(LineOf(node), "sheets.pages",
                     std::string("must be ") + kAllowed + ", not " + ValueWords(node));
    } else if (name == "copies") {
      if (const auto copies = WholeNumber(node, "sheets.copies", 1, kMostCopies, findings))
        settings.copies = *copies;
    } else {
      UnknownKey(name, node, "sheets", "paper, pages and copies", findings);
    }
  }
}

// Detect has no name in the file; a league gets it by leaving the key out.
void ReadEncoding(const toml::node& node, LeagueSettings& settings, Findings& findings) {
  constexpr auto kAllowed = "\"CP437\" or \"UTF-8\"";
  const auto encoding = Text(node, "encoding", kAllowed, findings);
  if (!encoding) return;
  if (equals_folded(*encoding, "CP437"))
    settings.encoding = FileEncoding::Cp437;
  else if (equals_folded(*encoding, "UTF-8"))
    settings.encoding = FileEncoding::Utf8;
  else
    findings.add(LineOf(node), "encoding",
                 std::string("must be ") + kAllowed + ", not " + ValueWords(node));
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

// The blank (0x20) counts as printable. Bytes of 0x80 and above fail whether char is signed or
// not.
bool IsPaperName(std::string_view name) {
  return !name.empty() && name.size() <= kLongestPaperName &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

SettingsResult ParseLeagueSettings(std::string_view text, const std::string& file_name) {
  // Declared outside the try block because the loop below still walks its nodes.
  toml::table root;
  try {
    root = toml::parse(text, file_name);
  } catch (const toml::parse_error& error) {
    return SettingsError{file_name, static_cast<int>(error.source().begin.line), "",
                         "is not TOML (" + Printable(std::string(error.description())) +
                             "); settings are lines such as percent = 90 under [handicap]"};
  }
  // Starts from the defaults, so a key the file leaves out keeps its default value.
  LeagueSettings settings;
  Findings findings(file_name);
  for (const auto& [name, node] : root) {
    if (name == "handicap") {
      if (const auto* table = TableOf(name, node, findings))
        settings.handicap = ReadHandicap(*table, findings);
    } else if (name == "sheets") {
      if (const auto* table = TableOf(name, node, findings)) ReadSheets(*table, settings, findings);
    } else if (name == "encoding") {
      ReadEncoding(node, settings, findings);
    } else {
      findings.add(LineOf(node), std::string(name.str()),
                   node.is_table()
                       ? "is no table of the settings, which are [handicap] and [sheets]"
                       : "is no setting; the settings are encoding, [handicap] and [sheets]");
    }
  }
  // One finding rejects the whole file; the good settings beside it are not applied.
  if (findings.any()) return findings.first();
  return settings;
}

SettingsResult LeagueSettingsFor(const std::string& league_file) {
  const std::size_t slash = league_file.rfind('/');
  // For "/SUNNY.LDA" the part before the slash is empty, so the root folder is named outright.
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : league_file.substr(0, slash);
  // Only the last suffix goes: "a.b.lda" gives "a.b". A dot at the very start is part of the name
  // and stays.
  std::string base = slash == std::string::npos ? league_file : league_file.substr(slash + 1);
  if (const std::size_t dot = base.rfind('.'); dot != std::string::npos && dot != 0)
    base.resize(dot);
  const std::optional<std::string> entry = find_entry(dir, base + ".toml");
  // No such file is the normal case of a league with defaults, not an error.
  if (!entry) return LeagueSettings{};
  // Messages name the file as the league file is named: in its folder, if any.
  const std::string file_name =
      slash == std::string::npos ? *entry : league_file.substr(0, slash + 1) + *entry;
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
