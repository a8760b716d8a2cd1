/*
 * Checks a league's two text files and turns problems into findings with a severity, a file and a
 * line; the functions at the end word the findings and sum them up. The league file goes first,
 * because its two counts and its team names decide how many bowler records are due and which teams
 * they may name. Each file is streamed anew for every pass: to learn its layout, to look for UTF-8
 * text and to go through its records. When neither file holds an item too long to read, the loader
 * itself then runs on the same bytes. Findings do not arise in file and line order, so they are
 * sorted last.
 */
#include "sheet/check/league_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "sheet/check/item_scan.h"
#include "sheet/check/text_encoding.h"
#include "sheet/core/handicap.h"
#include "sheet/core/league.h"
#include "sheet/core/league_load.h"
#include "sheet/core/league_records.h"
#include "toolkit/text/ascii_fold.h"
#include "toolkit/text/cp437.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/field_chars.h"
#include "toolkit/text/numbers.h"
#include "toolkit/text/utf8.h"

namespace pt::sheet {

namespace {

// The title and the two counts. Passed as the size of the first record, it also limits
// Layout::first_items to these three.
constexpr std::size_t kHeaderItems = 3;
constexpr std::size_t kTeamNameLength = 14;  // the print menu's team name field
constexpr float kHighestAverage = 300;
constexpr std::size_t kTitleLength = 78;  // what a sheet's line holds

// The league file's two counts are read as numbers; every other item as text.
bool IsLeagueFileNumber(std::size_t item) { return item == 1 || item == 2; }
// The bowler file is read as text throughout, the average too, so CheckAverage sees the characters
// as they were typed.
bool IsNoNumber(std::size_t) { return false; }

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

// "1 MiB": the longest item the reader takes.
std::string LongestItem() { return std::to_string(ItemReader::kLongestItem >> 20) + " MiB"; }

// Holds what one check gathers. CheckLeagueFile fills counts_, team_lines_ and team_folded_, and
// CheckBowlerFile reads them, so the order in run() matters. An object serves for one run, which
// moves the report out.
class Checker {
 public:
  Checker(const CheckedFile& league_file, const CheckedFile& bowler_file)
      : lda_(league_file), bda_(bowler_file) {}

  LeagueCheck run() {
    std::optional<Layout> league, bowlers;
    if (Opened(lda_)) {
      league = LayoutOf(lda_.bytes, IsLeagueFileNumber, kHeaderItems, League::kTeamItems);
      // Has to come before CheckLeagueFile: CheckTitle needs lda_utf8_ to know whether a character
      // may take several bytes.
      lda_utf8_ = CheckEncoding(lda_, *league);
      CheckLeagueFile(*league);
    }
    if (Opened(bda_)) {
      bowlers = LayoutOf(bda_.bytes, IsNoNumber, 0, League::kBowlerItems);
      CheckEncoding(bda_, *bowlers);
      // Without a league file there are no counts or team names to hold the bowlers against, so
      // only the encoding of the bowler file is checked.
      if (league) CheckBowlerFile(*bowlers);
    }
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

  // Whether the file is UTF-8 text (then warned for).
  bool CheckEncoding(const CheckedFile& file, const Layout& layout) {
    if (layout.byte_order_mark)
      Add(Severity::Warning, file, 1,
          "the file begins with a UTF-8 byte-order mark, which an editor adds; it is skipped "
          "when the league is read, but save the file as CP437 text without it");
    const std::optional<Utf8Text> utf8 = Utf8TextIn(file.bytes, layout.byte_order_mark);
    if (!utf8) return false;
    // Large enough for any 32-bit value: "U+", at most eight hex digits and the closing zero make
    // 11 characters. Short values are padded to four digits, as in U+00E9.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(utf8->code_point));
    // Letters are shown; anything else (a direction mark, say) only by its number.
    const bool letter = utf8->code_point >= 0xA0 && utf8->code_point < 0x2000;
    std::string more;
    if (utf8->more_lines > 0)
      more = "; " +
             Plural(static_cast<std::size_t>(utf8->more_lines), "later line holds",
                    "later lines hold") +
             " UTF-8 text too";
    // The same bytes are shown twice: as they are, since the report is UTF-8, and through Shown as
    // CP437 would read them. The bytes C3 A9 appear first as "é", then as "├⌐".
    Add(Severity::Warning, file, utf8->line,
        "the line holds UTF-8 text (" + (letter ? utf8->bytes + ", " : std::string()) + code +
            "); the league files are CP437 text, where these bytes read as " + Shown(utf8->bytes) +
            more);
    return true;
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
    // The first three items in reading order, whatever lines they stand on, because the loader
    // takes them that way.
    const std::vector<ScannedItem>& header = layout.first_items;
    if (layout.oversized) {
      const std::size_t item = layout.oversized->item;
      if (item < kHeaderItems) {
        CheckOversized(lda_, *layout.oversized,
                       "the " + std::string(HeaderItemName(static_cast<int>(item))));
        // The counts cannot be read past such an item, so have_counts_ stays false and the bowler
        // records go unchecked.
        return;
      }
      // Items are numbered from 0 through the file. Item 14 is number 11 after the header; with 5
      // items to a team, that is record 11 / 5 + 1 = 3 and its item 11 % 5 = 1, the second. The
      // records before it are still checked below.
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
    // The first call to next takes the header: the whole first line when the file is read by line,
    // otherwise three items. Team records follow from there.
    RecordReader records(lda_.bytes, IsLeagueFileNumber, layout, kHeaderItems, League::kTeamItems);
    Record record;
    records.next(record);
    if (layout.by_line && record.count != kHeaderItems)
      Add(Severity::Error, lda_, record.line,
          "the first line has " + Plural(record.count, "item", "items") +
              "; it has 3: the title, the number of teams and the bowler records per team "
              "(a title with a comma must be in double quotes)");
    CheckTitle(header[0]);
    // Returning here also leaves have_counts_ false, so CheckBowlerFile does nothing.
    if (header.size() < kHeaderItems) return;  // the load reports where the file ends
    CheckCount(header[1], "number of teams", "; a title with a comma must be in double quotes");
    CheckCount(header[2], "number of bowler records per team", "");

    counts_.team_count = text_number(header[1].text);
    counts_.bowlers_per_team = text_number(header[2].text);
    have_counts_ = true;
    // A count below 0 has had its error already; as 0 it makes every team record one too many.
    const long long teams = std::max(0, to_integer(counts_.team_count));
    // number counts all the records met, seen only those within the league's count. The shortage
    // below is judged by seen.
    long long number = 0, seen = 0;
    long last_line = record.line;
    while (records.next(record)) {
      ++number;
      last_line = record.line;
      if (number > teams) {
        // Empty records past the count do no harm and pass without a finding.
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
      // A record with the wrong number of items still has its name taken; otherwise its bowlers
      // would be reported as having an unknown team.
      CheckTeamName(record, number);
    }
    // After an oversized item the reading stopped early, so the missing records would only repeat
    // that error.
    if (seen < teams && !layout.oversized)
      Add(Severity::Error, lda_, last_line,
          "the first line gives " + Plural(static_cast<std::size_t>(teams), "team", "teams") +
              ", the file holds " +
              Plural(static_cast<std::size_t>(seen), "team record", "team records"));
  }

  // The title is one line of every sheet; a longer one is set smaller there.
  void CheckTitle(const ScannedItem& title) {
    // In CP437 a byte is a character, so the size is the length.
    std::size_t length = title.text.size();
    if (lda_utf8_)
      length =
          static_cast<std::size_t>(std::count_if(title.text.begin(), title.text.end(), [](char c) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. "é" is C3
            // A9: C3 counts, A9 does not, which makes one character.
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
          }));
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
    // Entered before any check of the name, so that a name with warnings is still a known team. Of
    // two records with the same name the later line stays. An empty name is entered too, but
    // CheckBowlerFile deals with an empty team before it looks here.
    team_lines_[name] = record.line;
    // emplace keeps the first of several names that fold alike; that is the one a hint shows.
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
              " characters; the print menu takes at most 14" + only_cli);
    const std::string& typable = allowed_chars_for(InputMode::FreeText);
    if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
      Add(Severity::Warning, lda_, record.line,
          which + Shown(name) + " has small letters; the print menu types team names in capitals" +
              only_cli);
    // Collects each character once, in order of appearance: "A.B.C'" gives ".'". Small letters are
    // left out because the warning above covers them.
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

  void CheckBowlerFile(const Layout& layout) {
    // The counts are missing when the league file is empty, ends within its header or has an
    // oversized item there. Without them every bowler record would look surplus.
    if (!have_counts_) return;
    const long long count = std::max(0LL, counts_.bowler_count());
    const int per_team = to_integer(counts_.bowlers_per_team);
    const std::string calls_for = Plural(static_cast<std::size_t>(count), "record", "records") +
                                  " the league file calls for (" +
                                  std::to_string(to_integer(counts_.team_count)) + " teams x " +
                                  std::to_string(per_team) + " bowler records per team)";
    if (layout.oversized) {
      // The bowler file has no header, so the division starts at item 0: with 11 items to a
      // record, item 25 is in record 25 / 11 + 1 = 3, at place 25 % 11 = 3 counted from 0.
      const std::size_t item = layout.oversized->item;
      CheckOversized(
          bda_, *layout.oversized,
          "bowler record " + std::to_string(item / League::kBowlerItems + 1) + ": the " +
              std::string(BowlerItemName(static_cast<int>(item % League::kBowlerItems))));
    }
    RecordReader records(bda_.bytes, IsNoNumber, layout, 0, League::kBowlerItems);
    // Bowlers counted by team, only for teams the league has.
    std::map<std::string, long long> members;
    long long number = 0, seen = 0;
    long last_line = 0;
    for (Record record; records.next(record);) {
      ++number;
      last_line = record.line;
      // Worded only for a finding: most records have none.
      auto which = [number] { return "bowler record " + std::to_string(number); };
      // Captures the record by reference, so it may be called only while that record is current.
      // It shows the first two items, or the one item of a record that has no second.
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
        // With an item too many or too few, the places after the slip hold other fields, and
        // checking them would add false findings.
        continue;
      }
      if (record.empty()) continue;  // a free slot
      // When the file is not read by line, its last record can end before the team; it then counts
      // as having no team.
      const std::string team =
          record.items.size() > League::kBowlerTeam ? record.items[League::kBowlerTeam] : "";
      if (team.empty()) {
        Add(Severity::Warning, bda_, record.line,
            named() + " has no team; the bowler shows on no sheet");
      } else if (!team_lines_.contains(team)) {
        std::string hint;
        if (const auto near = team_folded_.find(Folded(team)); near != team_folded_.end())
          hint = " (the league has " + Shown(near->second) +
                 ": the names must match letter for letter, blanks included)";
        Add(Severity::Warning, bda_, record.line,
            named() + ": the team " + Shown(team) +
                " is not a team of the league; the bowler shows on no sheet" + hint);
      } else {
        ++members[team];
      }
      // A record cut off by the end of the file may have no average. The wording is passed as a
      // function, so no text is built for a good average.
      if (record.items.size() > League::kBowlerAverage)
        CheckAverage(record.items[League::kBowlerAverage], named, record.line);
    }
    if (seen < count && !layout.oversized)
      Add(Severity::Error, bda_, last_line,
          "the file holds " +
              Plural(static_cast<std::size_t>(seen), "bowler record", "bowler records") +
              " of the " + calls_for + "; fill the free slots with empty records");
    // These findings belong to the team's line in the league file, though only the bowler file
    // shows them. With 5 records per team and two teams, 6 bowlers of one and 4 of the other fill
    // the 10 records exactly, yet the first team is warned for. The lookup adds no entry, since
    // members holds only teams found in team_lines_.
    for (const auto& [team, n] : members)
      if (n > per_team)
        Add(Severity::Warning, lda_, team_lines_[team],
            "the team " + Shown(team) + " has " + std::to_string(n) + " bowlers, more than the " +
                std::to_string(per_team) + " bowler records per team the first line gives");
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
    // A bowler without an average is no finding.
    if (average.empty()) return;
    if (!IsPlainNumber(average)) {
      Add(Severity::Error, bda_, line,
          which() + ": the average " + Shown(average) +
              " is not a number; write it with digits and a decimal point (152.4)");
      return;
    }
    const float value = text_number(average);
    // Both ends are allowed: 0 and 300 pass, 300.5 and -5 are warned for. The value is a number
    // the program can read, hence a warning and not an error.
    if (value < 0 || value > kHighestAverage)
      Add(Severity::Warning, bda_, line,
          which() + ": the average " + Shown(average) +
              " is one no bowler can have (an average is 0 to 300)");
  }

  // What the program makes of the files: the loader itself, on the same bytes.
  void CheckLoad(const Layout& league, const Layout& bowlers) {
    // Makes a checked file look like one the loader opens itself: the code is 0 and the reader
    // starts on a new stream of its bytes. The file is held by reference and has to last through
    // the LoadLeague call.
    auto over = [](const CheckedFile& file) {
      return [&file](int& code) {
        code = 0;
        return std::optional<OpenedFile>(
            OpenedFile{std::make_unique<ItemReader>(file.bytes()), file.size});
      };
    };
    const LoadResult loaded = LoadLeague(LeagueSource{over(lda_), over(bda_)});
    if (loaded.ok()) return;
    // The failure tells which file it came from; the line given is that of the file's last item,
    // taken from the layout.
    const bool in_bowlers = loaded.failure.file == LeagueFile::Bowlers;
    Add(Severity::Error, in_bowlers ? bda_ : lda_,
        in_bowlers ? bowlers.last_line : league.last_line,
        "the league cannot be loaded: " +
            DescribeLoadFailure(loaded.failure, lda_.name, bda_.name));
  }

  // References to the caller's files, which have to outlive the checker; CheckLeague keeps it only
  // for one expression.
  const CheckedFile& lda_;
  const CheckedFile& bda_;
  LeagueCheck report_;
  League counts_;  // only the two counts are set
  bool have_counts_ = false;
  bool lda_utf8_ = false;                           // the league file is UTF-8 text
  std::map<std::string, std::string> team_folded_;  // folded name -> the team's name
  std::map<std::string, long> team_lines_;          // the league's teams -> their lines
};

}  // namespace

// 0 without findings, 1 with warnings only, 2 as soon as one is an error; the worst finding
// decides.
int LeagueCheck::exit_status() const {
  int status = 0;
  for (const Finding& f : findings)
    status = std::max(status, f.severity == Severity::Error ? 2 : 1);
  return status;
}

LeagueCheck CheckLeague(const CheckedFile& league_file, const CheckedFile& bowler_file) {
  return Checker(league_file, bowler_file).run();
}

// Adds to a report that CheckLeague may have sorted already: a settings error goes at the end and
// is not sorted in. Without a handicap rule in the settings, check.rule stays as it was.
void CheckSettings(const SettingsResult& settings, LeagueCheck& check) {
  if (const auto* error = std::get_if<SettingsError>(&settings)) {
    // An empty key means the error concerns the settings file and not one of its entries.
    const std::string text =
        error->key.empty() ? "the file " + error->reason : error->key + " " + error->reason;
    check.findings.push_back({Severity::Error, error->file, error->line, text});
  } else if (const auto& rule = std::get<LeagueSettings>(settings).handicap) {
    check.rule = RuleInWords(*rule);
  }
}

std::string FindingLine(const Finding& finding) {
  std::string line = finding.file + ":";
  if (finding.line > 0) line += std::to_string(finding.line) + ":";
  line += finding.severity == Severity::Error ? " error: " : " warning: ";
  return line + finding.text;
}

// Three findings with one error give "1 error, 2 warnings". The handicap rule, if there is one,
// closes the line in either case.
std::string SummaryLine(const LeagueCheck& check, const std::string& league) {
  const std::string rule = check.rule.empty() ? "" : "; " + check.rule;
  if (check.findings.empty()) return league + ": no problems found" + rule;
  const auto errors = static_cast<std::size_t>(
      std::count_if(check.findings.begin(), check.findings.end(),
                    [](const Finding& f) { return f.severity == Severity::Error; }));
  return league + ": " + Plural(errors, "error", "errors") + ", " +
         Plural(check.findings.size() - errors, "warning", "warnings") + rule;
}

}  // namespace pt::sheet
