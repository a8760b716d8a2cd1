#include "sheet/check/league_check.h"

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "sheet/core/handicap.h"
#include "sheet/core/item_scan.h"
#include "sheet/core/league.h"
#include "sheet/core/league_load.h"
#include "sheet/core/league_records.h"
#include "sheet/core/team_index.h"
#include "toolkit/text/ascii_fold.h"
#include "toolkit/text/cp437.h"
#include "toolkit/text/cp437_case.h"
#include "toolkit/text/cp437_input.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/field_chars.h"
#include "toolkit/text/numbers.h"
#include "toolkit/text/text_encoding.h"
#include "toolkit/text/utf8.h"

namespace pt::sheet {

namespace {

constexpr std::size_t kHeaderItems = 3;
constexpr std::size_t kTeamNameLength = kTeamField;  // the print menu's team name field
constexpr std::size_t kLeagueNameLength = 8;         // the league prompt's FILENAME field
constexpr float kHighestAverage = 300;
constexpr std::size_t kTitleLength = 78;  // what a sheet's line holds

// The league file's two counts are read as numbers; every other item as text.
constexpr NumberItems kLeagueFileNumbers{1, 3};
constexpr NumberItems kNoNumbers{};

// A decimal number as the programs write one: digits with at most one point.
bool IsPlainNumber(std::string_view text) {
  // Blanks around the number and one sign before it are accepted: " -12.5 " passes. "1.5.2" fails
  // at its second point.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
  bool digit = false, point = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A sign or a point alone reaches this line without a digit and is no number.
  return digit;
}

// Whether a plain number without a sign is below the highest average by the
// digits before its point alone (leading zeros aside): then it is in range,
// whatever follows the point, without working out its value.
bool WholePartBelowHighest(std::string_view plain) {
  std::size_t i = plain.find_first_not_of(' ');
  while (i < plain.size() && plain[i] == '0') ++i;
  int whole = 0;
  for (int digits = 0; i < plain.size() && plain[i] >= '0' && plain[i] <= '9'; ++i) {
    if (++digits > 3) return false;
    whole = whole * 10 + (plain[i] - '0');
  }
  const bool ends = i == plain.size() || plain[i] == '.' || plain[i] == ' ';
  return ends && static_cast<float>(whole) < kHighestAverage;
}

// File text is CP437 and the report is UTF-8, so whatever is quoted from a file goes through here.
std::string Shown(std::string_view cp437) { return "\"" + cp437_to_utf8(cp437) + "\""; }

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A key for finding near misses, not for deciding a match: "Pin Pals" and "PINPALS" both give
// "PINPALS".
std::string Folded(std::string_view text) {
  std::string folded = ascii_upper(text);
  std::erase(folded, ' ');
  return folded;
}

// "ó, U+00F3": a UTF-8 sequence as the terminal shows it, and its number;
// anything but a letter (a direction mark, say) only by its number.
std::string Utf8Shown(const Utf8Text& text) {
  const bool letter = text.code_point >= 0xA0 && text.code_point < 0x2000 &&
                      !(text.code_point >= 0x0300 && text.code_point <= 0x036F);  // no accent alone
  return (letter ? text.bytes + ", " : std::string()) + CodePointName(text.code_point);
}

// "; 3 later lines hold UTF-8 text too", or nothing.
std::string LaterUtf8Lines(const Utf8Text& text) {
  if (text.more_lines <= 0) return "";
  return "; " +
         Plural(static_cast<std::size_t>(text.more_lines), "later line holds", "later lines hold") +
         " UTF-8 text too";
}

// What the check reads in place of a character the load cannot take, so that
// the records after it are checked as they would be once it is mended: the
// first thing CP437 has for it, else "?".
std::optional<char> StandIn(const CharacterFault& fault) {
  const std::u32string alternatives =
      fault.not_utf8 ? std::u32string() : cp437_alternatives(fault.code_point);
  if (alternatives.empty()) return '?';
  return static_cast<char>(unicode_to_cp437(alternatives.front()));
}

// The faults of a UTF-8 file: each character CP437 lacks with the lines it
// is on (the first few named), and the first bytes that are not UTF-8.
struct FileFaults {
  static constexpr std::size_t kLinesNamed = 5;
  struct Lacking {
    CharacterFault first;
    std::vector<long> later_lines;
    std::size_t more_lines = 0;  // past those named
    long last_line = 0;
  };
  std::map<char32_t, Lacking> lacking;
  std::optional<CharacterFault> not_utf8;
  std::size_t more_not_utf8 = 0;

  void add(const CharacterFault& fault) {
    if (fault.not_utf8) {
      if (not_utf8) {
        ++more_not_utf8;
      } else {
        not_utf8 = fault;
      }
      return;
    }
    auto [at, added] = lacking.try_emplace(fault.code_point, Lacking{fault, {}, 0, fault.line});
    Lacking& seen = at->second;
    if (!added && fault.line != seen.last_line) {
      if (seen.later_lines.size() < kLinesNamed) {
        seen.later_lines.push_back(fault.line);
      } else {
        ++seen.more_lines;
      }
    }
    seen.last_line = fault.line;
  }

  // "; also on lines 22, 31 and 40", or nothing.
  static std::string LaterLines(const Lacking& seen) {
    if (seen.later_lines.empty()) return "";
    std::string lines =
        seen.later_lines.size() + seen.more_lines > 1 ? "; also on lines " : "; also on line ";
    for (std::size_t i = 0; i < seen.later_lines.size(); ++i) {
      const bool last = i + 1 == seen.later_lines.size() && seen.more_lines == 0;
      lines += (i == 0 ? "" : last ? " and " : ", ") + std::to_string(seen.later_lines[i]);
    }
    if (seen.more_lines > 0) lines += " and " + Plural(seen.more_lines, "more line", "more lines");
    return lines;
  }
};

// The bowlers of each team of the league, in the order of the teams' names:
// a bowler costs one lookup, however many teams the league has.
class TeamMembers {
 public:
  explicit TeamMembers(const std::map<std::string, long>& teams) : counts_(teams.size()) {
    index_.reserve(teams.size());
    std::size_t t = 0;
    for (const auto& [name, line] : teams) index_.emplace(name, t++);
  }
  // Counts a bowler of the team; false when the league has no such team.
  bool add(std::string_view team) {
    const auto found = index_.find(team);
    if (found == index_.end()) return false;
    ++counts_[found->second];
    return true;
  }
  // The bowlers of the t-th team by name.
  long long count(std::size_t t) const { return counts_[t]; }

 private:
  std::unordered_map<std::string_view, std::size_t> index_;  // over the names of the map
  std::vector<long long> counts_;
};

// "1 MiB": the longest item the reader takes.
std::string LongestItem() { return std::to_string(ItemReader::kLongestItem >> 20) + " MiB"; }

class Checker {
 public:
  Checker(const CheckedFile& league_file, const CheckedFile& bowler_file, FileEncoding encoding)
      : lda_(league_file),
        bda_(bowler_file),
        lda_raw_(league_file),
        bda_raw_(bowler_file),
        encoding_(encoding) {}

  LeagueCheck run() {
    std::optional<Layout> league, bowlers;
    if (Opened(lda_)) {
      CheckLeagueName();
      ReadCharacters(lda_);
      league = LayoutOf(lda_.bytes, kLeagueFileNumbers, {kHeaderItems, League::kTeamItems});
      CheckCp437Text(lda_, *league);
      CheckLeagueFile(*league);
      CheckChoosableTeams();
    }
    if (Opened(bda_)) {
      ReadCharacters(bda_);
      bowlers = LayoutOf(bda_.bytes, kNoNumbers, {0, League::kBowlerItems});
      CheckCp437Text(bda_, *bowlers);
      if (league) CheckBowlerFile(*bowlers);
    }
    // The report holds what it needs of the teams by now. Their room goes
    // back to the system before the load takes its own (freed, it would stay
    // with the process), so that the check peaks little above the load.
    team_folded_.clear();
    team_lines_.clear();
    team_record_lines_ = {};
    malloc_trim(0);
    // An item too long to read is reported as such; the load fails on it.
    if (league && bowlers && !league->oversized && !bowlers->oversized)
      CheckLoad(*league, *bowlers);
    // The league file first, then the bowler file, each in the order of its lines.
    std::stable_sort(report_.findings.begin(), report_.findings.end(),
                     [this](const Finding& a, const Finding& b) {
                       const bool a_bowlers = a.file == bda_.name, b_bowlers = b.file == bda_.name;
                       if (a_bowlers != b_bowlers) return b_bowlers;
                       return a.line < b.line;
                     });
    return std::move(report_);
  }

 private:
  // A line of 0 means the file as a whole; FindingLine then prints no line number.
  void Add(Severity severity, const CheckedFile& file, long line, std::string text) {
    report_.findings.push_back(Finding{severity, file.name, line, std::move(text)});
  }

  // A file with no stream was not opened, and its open_code says why. The finding is added here,
  // so the caller only has to skip the file.
  bool Opened(const CheckedFile& file) {
    if (file.bytes) return true;
    Add(Severity::Error, file, 0,
        file.open_code == code::kFileNotFound
            ? "the file is not there"
            : "the file cannot be read (code " + std::to_string(file.open_code) + ")");
    return false;
  }

  // The league prompt's field holds 8 characters; a longer name is opened
  // only by the command line.
  void CheckLeagueName() {
    const std::string name = std::filesystem::path(lda_.name).stem().string();
    if (name.size() > kLeagueNameLength)
      Add(Severity::Warning, lda_, 0,
          "the league's name \"" + name + "\" has " + std::to_string(name.size()) +
              " characters; the league prompt (FILENAME) takes at most " +
              std::to_string(kLeagueNameLength) +
              ", so only the command-line form (--league) opens the league");
  }

  // How the file's characters are read, as the load reads them. A UTF-8
  // file is told as such, with every character CP437 lacks; from here on the
  // check reads its CP437 reading.
  void ReadCharacters(CheckedFile& file) {
    bool mark = false;
    std::optional<Utf8Text> utf8;
    if (encoding_ != FileEncoding::Cp437) {
      mark = begins_with_byte_order_mark(file.bytes);
      utf8 = utf8_text_in(file.bytes, mark);
    }
    const bool as_utf8 = encoding_ == FileEncoding::Utf8 || mark || utf8;
    report_.characters.push_back(FileCharacters{file.name, as_utf8});
    if (!as_utf8) return;
    // Told, not warned for: a file of CP437's characters reads the same either way.
    const std::string converted =
        "the file is read as UTF-8 and converted to CP437; the suite's main program writes the "
        "league files in CP437, which its other programs read: convert the file to CP437 "
        "(league-files.md shows how: " PT_LEAGUE_FILES_DOC ", or docs/ in the source tree)";
    if (mark) {
      Add(Severity::Note, file, 1,
          "the file begins with a UTF-8 byte-order mark, which an editor adds: " + converted +
              (utf8 ? "; line " + std::to_string(utf8->line) +
                          " is the first to hold UTF-8 text (" + Utf8Shown(*utf8) + ")"
                    : std::string()));
    } else if (utf8) {
      Add(Severity::Note, file, utf8->line,
          "the line holds UTF-8 text (" + Utf8Shown(*utf8) + ")" + LaterUtf8Lines(*utf8) + ": " +
              converted);
    }
    ListFaults(file, mark);
    const ByteStream raw = file.bytes;
    file.bytes = [raw] {
      return cp437_text(raw, TextInput::Utf8, std::make_shared<TextReading>(), StandIn);
    };
  }

  // Every character of a UTF-8 file that CP437 lacks, at its first line with
  // the lines after it; bytes that are not UTF-8 at the first of them.
  void ListFaults(const CheckedFile& file, bool mark) {
    FileFaults faults;
    const ItemReader::Refill pass =
        cp437_text(file.bytes, TextInput::Utf8, std::make_shared<TextReading>(),
                   [&faults](const CharacterFault& fault) {
                     faults.add(fault);
                     return StandIn(fault);
                   });
    std::vector<char> chunk(64 * 1024);
    while (pass(chunk.data(), chunk.size()) > 0) {
    }
    if (faults.not_utf8)
      Add(Severity::Error, file, faults.not_utf8->line,
          CharacterFaultText(*faults.not_utf8, mark) +
              (faults.more_not_utf8 > 0
                   ? "; " + Plural(faults.more_not_utf8, "more place follows", "more places follow")
                   : std::string()));
    for (const auto& [cp, seen] : faults.lacking)
      Add(Severity::Error, file, seen.first.line,
          CharacterFaultText(seen.first, mark) +
              "; the league does not load while the file holds it" + FileFaults::LaterLines(seen));
  }

  // A file read as CP437 because the league's settings say so: a mark at its
  // start, and UTF-8 text in it, are warned for.
  void CheckCp437Text(const CheckedFile& file, const Layout& layout) {
    if (encoding_ != FileEncoding::Cp437) return;
    if (layout.byte_order_mark)
      Add(Severity::Warning, file, 1,
          "the file begins with a UTF-8 byte-order mark, which an editor adds; it is skipped "
          "when the league is read, but save the file as CP437 text without it");
    const std::optional<Utf8Text> utf8 = utf8_text_in(file.bytes, layout.byte_order_mark);
    if (!utf8) return;
    Add(Severity::Warning, file, utf8->line,
        "the line holds UTF-8 text (" + Utf8Shown(*utf8) +
            "); the league's settings say its files are CP437 (encoding = \"CP437\"), where "
            "these bytes read as " +
            Shown(utf8->bytes) + LaterUtf8Lines(*utf8));
  }

  // An item longer than the reader takes: what it is, and that the load fails.
  void CheckOversized(const CheckedFile& file, const Oversized& at, std::string what) {
    Add(Severity::Error, file, at.line,
        what + " is longer than " + LongestItem() +
            "; the program reads nothing past it and the league does not load (code 62)");
  }

  // A count of the first line: its text must be a number; a fraction is read
  // to the nearest whole number.
  void CheckCount(const ScannedItem& item, std::string_view what, std::string_view hint) {
    // At most one finding for a count: empty, no number, below 0, or a fraction, tried in that
    // order. "8.4" is read as 8, which differs from 8.4, so it gets the warning; the first three
    // are errors.
    if (item.text.empty()) {
      Add(Severity::Error, lda_, item.line, "the " + std::string(what) + " is empty (read as 0)");
      return;
    }
    if (!IsPlainNumber(item.text)) {
      Add(Severity::Error, lda_, item.line,
          "the " + std::string(what) + " " + Shown(item.text) + " is not a number (read as " +
              std::to_string(to_integer(text_number(item.text))) + ")" + std::string(hint));
      return;
    }
    const float value = text_number(item.text);
    if (value < 0) {
      Add(Severity::Error, lda_, item.line,
          "the " + std::string(what) + " " + Shown(item.text) + " is below 0");
    } else if (static_cast<float>(to_integer(value)) != value) {
      Add(Severity::Warning, lda_, item.line,
          "the " + std::string(what) + " " + Shown(item.text) + " is not a whole number (read as " +
              std::to_string(to_integer(value)) + ")");
    }
  }

  void CheckLeagueFile(const Layout& layout) {
    const std::vector<ScannedItem>& header = layout.first_items;
    if (layout.oversized) {
      const std::size_t item = layout.oversized->item;
      if (item < kHeaderItems) {
        CheckOversized(lda_, *layout.oversized,
                       "the " + std::string(HeaderItemName(static_cast<int>(item))));
        return;
      }
      const std::size_t in_teams = item - kHeaderItems;
      CheckOversized(
          lda_, *layout.oversized,
          "team record " + std::to_string(in_teams / League::kTeamItems + 1) + ": the " +
              std::string(TeamItemName(static_cast<int>(in_teams % League::kTeamItems))));
    }
    if (header.empty()) {
      Add(Severity::Error, lda_, 0,
          "the file is empty; its first line holds the title, the number of teams and the "
          "bowler records per team");
      return;
    }
    RecordReader records(lda_.bytes, kLeagueFileNumbers, layout, kHeaderItems, League::kTeamItems);
    Record record;
    records.next(record);
    if (layout.by_line && record.count != kHeaderItems)
      Add(Severity::Error, lda_, record.line,
          "the first line has " + Plural(record.count, "item", "items") +
              "; it has 3: the title, the number of teams and the bowler records per team "
              "(a title with a comma must be in double quotes)");
    CheckTitle(header[0]);
    if (header.size() < kHeaderItems) return;  // the load reports where the file ends
    CheckCount(header[1], "number of teams", "; a title with a comma must be in double quotes");
    CheckCount(header[2], "number of bowler records per team", "");

    counts_.team_count = text_number(header[1].text);
    counts_.bowlers_per_team = text_number(header[2].text);
    have_counts_ = true;
    const long long teams = std::max(0, to_integer(counts_.team_count));
    long long number = 0, seen = 0;
    long last_line = record.line;
    while (records.next(record)) {
      ++number;
      last_line = record.line;
      if (number > teams) {
        if (!record.empty())
          Add(Severity::Error, lda_, record.line,
              "team record " + std::to_string(number) + " (" + Shown(record.items[0]) +
                  ") is past the " + Plural(static_cast<std::size_t>(teams), "team", "teams") +
                  " the first line gives; it is never read");
        continue;
      }
      ++seen;
      if (layout.by_line && record.count != League::kTeamItems)
        Add(Severity::Error, lda_, record.line,
            "team record " + std::to_string(number) + " has " +
                Plural(record.count, "item", "items") +
                "; a team record has 5 (the team name and four more)" + BlankLineHint(record));
      CheckTeamName(record, number);
    }
    if (seen < teams && !layout.oversized)
      Add(Severity::Error, lda_, last_line,
          "the first line gives " + Plural(static_cast<std::size_t>(teams), "team", "teams") +
              ", the file holds " +
              Plural(static_cast<std::size_t>(seen), "team record", "team records"));
  }

  // The title is one line of every sheet; a longer one is set smaller there.
  void CheckTitle(const ScannedItem& title) {
    const std::size_t length = title.text.size();
    if (length > kTitleLength)
      Add(Severity::Warning, lda_, title.line,
          "the title has " + std::to_string(length) + " characters; a sheet's line holds " +
              std::to_string(kTitleLength) + ", so the title is printed smaller to fit");
  }

  static std::string BlankLineHint(const Record& record) {
    // The count is tested first, so items[0] exists when it is looked at.
    if (record.count == 1 && record.items[0].empty())
      return "; an empty line is read as one empty item and moves every later item one place";
    return "";
  }

  void CheckTeamName(const Record& record, long long number) {
    const std::string& name = record.items.front();
    team_lines_[name] = record.line;
    team_names_.push_back(name);
    team_record_lines_.push_back(record.line);
    team_folded_.emplace(Folded(name), name);
    const std::string which = "team record " + std::to_string(number) + ": the team name ";
    if (name.empty()) {
      Add(Severity::Warning, lda_, record.line,
          "team record " + std::to_string(number) + " has no team name");
      return;
    }
    const std::string only_cli =
        "; its sheets can be made only with the command-line form (--match or --schedule)";
    if (name.size() > kTeamNameLength)
      Add(Severity::Warning, lda_, record.line,
          which + Shown(name) + " has " + std::to_string(name.size()) +
              " characters; the print menu takes at most 14, and chooses the team by them "
              "where no other team begins with them");
    // Small letters are typed as capitals there: only a name the capitals
    // cannot tell apart from another's is told, with the teams that cannot
    // be chosen.
    const std::string& typable = allowed_chars_for(InputMode::FreeText);
    std::string others;
    for (const char c : name)
      if (!(c >= 'a' && c <= 'z') && typable.find(c) == std::string::npos &&
          others.find(c) == std::string::npos)
        others += c;
    if (!others.empty())
      Add(Severity::Warning, lda_, record.line,
          which + Shown(name) + " has " + Shown(others) +
              ", which the print menu cannot type (it takes capitals, digits, the blank and "
              "!@#$%^&*()-+_)" +
              only_cli);
  }

  // A team the print menu cannot choose, whatever is typed: typed in capitals
  // and cut to the field, its name chooses another team, or two begin with it.
  void CheckChoosableTeams() {
    const TeamIndex teams(std::move(team_names_));  // nothing later reads them
    for (std::size_t t = 0; t < teams.size(); ++t) {
      const std::string_view name = teams.name(t);
      if (name.empty()) continue;  // told as a team without a name
      const std::string typed = cp437_upper(name.substr(0, kTeamField));
      const std::optional<std::size_t> chosen = teams.find_typed(typed);
      if (chosen == t) continue;
      std::size_t other = chosen.value_or(t);
      for (const std::size_t alike : teams.beginning_with(typed, 2))
        if (other == t) other = alike;
      Add(Severity::Warning, lda_, team_record_lines_[t],
          "team record " + std::to_string(t + 1) + ": the team name " + Shown(name) +
              " cannot be chosen on the print menu: " + Shown(typed) +
              (chosen ? ", as it is typed there, is the name of " : " begins the name of ") +
              Shown(teams.name(other)) + " (team record " + std::to_string(other + 1) + ")" +
              (chosen ? "" : " too") +
              "; its sheets can be made only with the command-line form (--match or --schedule)");
    }
  }

  void CheckBowlerFile(const Layout& layout) {
    if (!have_counts_) return;
    const long long count = std::max(0LL, counts_.bowler_count());
    const int per_team = to_integer(counts_.bowlers_per_team);
    const std::string calls_for = Plural(static_cast<std::size_t>(count), "record", "records") +
                                  " the league file calls for (" +
                                  std::to_string(to_integer(counts_.team_count)) + " teams x " +
                                  std::to_string(per_team) + " bowler records per team)";
    if (layout.oversized) {
      const std::size_t item = layout.oversized->item;
      CheckOversized(
          bda_, *layout.oversized,
          "bowler record " + std::to_string(item / League::kBowlerItems + 1) + ": the " +
              std::string(BowlerItemName(static_cast<int>(item % League::kBowlerItems))));
    }
    RecordReader records(bda_.bytes, kNoNumbers, layout, 0, League::kBowlerItems);
    TeamMembers members(team_lines_);
    long long number = 0, seen = 0;
    long last_line = 0;
    for (Record record; records.next(record);) {
      ++number;
      last_line = record.line;
      // Worded only for a finding: most records have none.
      auto which = [number] { return "bowler record " + std::to_string(number); };
      auto named = [&record, &which] {
        return which() + " (" +
               Shown(record.items.size() > 1 ? record.items[0] + ", " + record.items[1]
                                             : record.items[0]) +
               ")";
      };
      if (number > count) {
        if (!record.empty())
          Add(Severity::Error, bda_, record.line,
              named() + " is past the " + calls_for +
                  "; it is never read: raise the bowler records per team in " + lda_.name +
                  " and add free slots (empty records) for the other teams");
        continue;
      }
      ++seen;
      if (layout.by_line && record.count != League::kBowlerItems) {
        Add(Severity::Error, bda_, record.line,
            which() + " has " + Plural(record.count, "item", "items") +
                "; a bowler record has 11 (" + BowlerItemList() + ")" + BowlerCountHint(record));
        continue;
      }
      if (record.empty()) continue;  // a free slot
      const std::string team =
          record.items.size() > League::kBowlerTeam ? record.items[League::kBowlerTeam] : "";
      if (team.empty()) {
        Add(Severity::Warning, bda_, record.line,
            named() + " has no team; the bowler shows on no sheet");
      } else if (!members.add(team)) {
        std::string hint;
        if (const auto near = team_folded_.find(Folded(team)); near != team_folded_.end())
          hint = " (the league has " + Shown(near->second) +
                 ": the names must match letter for letter, blanks included)";
        Add(Severity::Warning, bda_, record.line,
            named() + ": the team " + Shown(team) +
                " is not a team of the league; the bowler shows on no sheet" + hint);
      }
      if (record.items.size() > League::kBowlerAverage)
        CheckAverage(record.items[League::kBowlerAverage], named, record.line);
    }
    if (seen < count && !layout.oversized)
      Add(Severity::Error, bda_, last_line,
          "the file holds " +
              Plural(static_cast<std::size_t>(seen), "bowler record", "bowler records") +
              " of the " + calls_for + "; fill the free slots with empty records");
    RecordTeamSizes(members);
    std::size_t t = 0;
    for (const auto& [team, line] : team_lines_)
      if (const long long n = members.count(t++); n > per_team)
        Add(Severity::Warning, lda_, line,
            "the team " + Shown(team) + " has " + std::to_string(n) + " bowlers, more than the " +
                std::to_string(per_team) + " bowler records per team the first line gives");
  }

  // Every team's bowlers, in the league file's order, for the lineup's check.
  void RecordTeamSizes(const TeamMembers& members) {
    std::size_t t = 0;
    for (const auto& [team, line] : team_lines_)
      report_.teams.push_back({team, line, members.count(t++)});
    std::sort(report_.teams.begin(), report_.teams.end(),
              [](const TeamSize& a, const TeamSize& b) { return a.line < b.line; });
    report_.league_file = lda_.name;
  }

  static std::string BowlerCountHint(const Record& record) {
    if (const std::string blank = BlankLineHint(record); !blank.empty()) return blank;
    // RecordReader keeps one item more than a record should have, so the item after the average
    // exists here even if the average is a record's last.
    if (record.count > League::kBowlerItems) {
      // "152,4": a decimal comma splits the average in two.
      const std::string& whole = record.items[League::kBowlerAverage];
      const std::string& next = record.items[League::kBowlerAverage + 1];
      const bool digits_only = !next.empty() && std::all_of(next.begin(), next.end(), [](char c) {
        return c >= '0' && c <= '9';
      });
      // "152" followed by "4" suggests 152.4. If the first part already has a point, or the next
      // item is not all digits, the extra item is put down to a comma in a name.
      if (IsPlainNumber(whole) && whole.find('.') == std::string::npos && digits_only)
        return "; is the average written with a decimal comma (" + whole + "," + next +
               ")? write " + whole + "." + next;
      return "; a name with a comma must be in double quotes";
    }
    return "";
  }

  template <typename Named>
  void CheckAverage(const std::string& average, const Named& which, long line) {
    if (average.empty()) return;
    if (HasDecimalComma(average)) {  // read as far as the number goes
      Add(Severity::Warning, bda_, line, which() + ": " + CommaAverageText({line, average}));
      return;
    }
    if (!IsPlainNumber(average)) {
      Add(Severity::Error, bda_, line,
          which() + ": the average " + Shown(average) +
              " is not a number; write it with digits and a decimal point (152.4)");
      return;
    }
    if (WholePartBelowHighest(average)) return;  // most averages: their value is not needed
    const float value = text_number(average);
    if (value < 0 || value > kHighestAverage)
      Add(Severity::Warning, bda_, line,
          which() + ": the average " + Shown(average) +
              " is one no bowler can have (an average is 0 to 300)");
  }

  // What the program makes of the files: the loader itself, on the same bytes.
  void CheckLoad(const Layout& league, const Layout& bowlers) {
    auto over = [](const CheckedFile& file) {
      return [&file](int& code) {
        code = 0;
        return std::optional<OpenedFile>(OpenedFile{nullptr, file.size, file.bytes});
      };
    };
    const LoadResult loaded = LoadLeague(LeagueSource{over(lda_raw_), over(bda_raw_), encoding_});
    if (loaded.ok()) return;
    const bool in_bowlers = loaded.failure.file == LeagueFile::Bowlers;
    // The line at fault where the failure knows it; else where the file ends.
    const long line = loaded.failure.shifted     ? loaded.failure.shifted->line
                      : loaded.failure.character ? loaded.failure.character->line
                      : in_bowlers               ? bowlers.last_line
                                                 : league.last_line;
    Add(Severity::Error, in_bowlers ? bda_ : lda_, line,
        "the league cannot be loaded: " +
            DescribeLoadFailure(loaded.failure, lda_.name, bda_.name));
  }

  CheckedFile lda_, bda_;                // their streams CP437 once the characters are known
  const CheckedFile lda_raw_, bda_raw_;  // as they stand, for the load
  const FileEncoding encoding_;
  LeagueCheck report_;
  League counts_;  // only the two counts are set
  bool have_counts_ = false;
  std::map<std::string, std::string> team_folded_;  // folded name -> the team's name
  std::map<std::string, long> team_lines_;          // the league's teams -> their lines
  std::vector<std::string> team_names_;  // in order, until the print menu's check takes them
  std::vector<long> team_record_lines_;  // their lines
};

}  // namespace

int LeagueCheck::exit_status() const {
  int status = 0;
  for (const Finding& f : findings)
    status = std::max(status, f.severity == Severity::Error     ? 2
                              : f.severity == Severity::Warning ? 1
                                                                : 0);
  return status;
}

LeagueCheck CheckLeague(const CheckedFile& league_file, const CheckedFile& bowler_file,
                        FileEncoding encoding) {
  return Checker(league_file, bowler_file, encoding).run();
}

namespace {

// "lineup of 5, vacancy 120, 1 substitute row"
std::string LineupInWords(const Lineup& lineup) {
  std::string text = "lineup of " + std::to_string(lineup.bowlers);
  text += lineup.vacancy ? ", vacancy " + std::to_string(*lineup.vacancy) : ", no vacancy score";
  if (lineup.substitutes > 0)
    text += ", " + Plural(static_cast<std::size_t>(lineup.substitutes), "substitute row",
                          "substitute rows");
  return text;
}

// A team with no bowler bowls on vacancies alone; one with more than twice
// the strength has a sheet most of whose bowlers do not bowl.
void CheckTeamSizes(const Lineup& lineup, LeagueCheck& check) {
  const long long strength = lineup.bowlers;
  for (const TeamSize& team : check.teams) {
    if (team.name.empty()) continue;  // a team without a name has its own warning
    if (team.bowlers == 0)
      check.findings.push_back(
          {Severity::Warning, check.league_file, team.line,
           "the team " + Shown(team.name) + " has no bowlers; its sheet holds only " +
               Plural(static_cast<std::size_t>(strength), "vacancy row", "vacancy rows")});
    else if (team.bowlers > 2 * strength)
      check.findings.push_back(
          {Severity::Warning, check.league_file, team.line,
           "the team " + Shown(team.name) + " has " + std::to_string(team.bowlers) +
               " bowlers, more than twice the lineup of " + std::to_string(strength)});
  }
}

}  // namespace

void CheckSettings(const SettingsResult& settings, LeagueCheck& check) {
  if (const auto* error = std::get_if<SettingsError>(&settings)) {
    const std::string text =
        error->key.empty() ? "the file " + error->reason : error->key + " " + error->reason;
    check.findings.push_back({Severity::Error, error->file, error->line, text});
    return;
  }
  const LeagueSettings& read = std::get<LeagueSettings>(settings);
  if (read.handicap) check.rule = RuleInWords(*read.handicap);
  if (const std::optional<Lineup> lineup = LineupOf(read)) {
    check.lineup = LineupInWords(*lineup);
    CheckTeamSizes(*lineup, check);
  }
}

std::string FindingLine(const Finding& finding) {
  std::string line = finding.file + ":";
  if (finding.line > 0) line += std::to_string(finding.line) + ":";
  line += finding.severity == Severity::Error     ? " error: "
          : finding.severity == Severity::Warning ? " warning: "
                                                  : " note: ";
  return line + finding.text;
}

std::string SummaryLine(const LeagueCheck& check, const std::string& league) {
  std::string line = league + ": ";
  auto count = [&check](Severity severity) {
    return static_cast<std::size_t>(
        std::count_if(check.findings.begin(), check.findings.end(),
                      [severity](const Finding& f) { return f.severity == severity; }));
  };
  const std::size_t errors = count(Severity::Error), warnings = count(Severity::Warning);
  if (errors + warnings == 0) {
    line += "no problems found";
  } else {
    line += Plural(errors, "error", "errors") + ", " + Plural(warnings, "warning", "warnings");
  }
  const auto read_as = [](const FileCharacters& file) { return file.utf8 ? "UTF-8" : "CP437"; };
  const std::vector<FileCharacters>& files = check.characters;
  if (files.size() == 1) {
    line += "; " + files[0].file + " is read as " + read_as(files[0]);
  } else if (files.size() == 2 && files[0].utf8 == files[1].utf8) {
    line += "; " + files[0].file + " and " + files[1].file + " are read as " + read_as(files[0]);
  } else if (files.size() == 2) {
    line += "; " + files[0].file + " is read as " + read_as(files[0]) + ", " + files[1].file +
            " as " + read_as(files[1]);
  }
  if (!check.rule.empty()) line += "; " + check.rule;
  if (!check.lineup.empty()) line += "; " + check.lineup;
  return line;
}

}  // namespace pt::sheet
