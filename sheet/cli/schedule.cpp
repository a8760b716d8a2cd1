#include "sheet/cli/schedule.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sheet/cli/typed_text.h"
#include "sheet/core/match_request.h"
#include "toolkit/text/ascii_fold.h"
#include "toolkit/text/utf8.h"

namespace pt::sheet {

namespace {

// One record: its fields, or what is wrong with it.
struct Record {
  std::vector<std::string> fields;
  std::string error;
};

// Whether the byte before pos ends a line: an LF, or a CR that no LF follows
// (CR LF, LF and CR alone are the line ends spreadsheets write).
bool EndsLine(std::string_view bytes, std::size_t pos) {
  const char c = bytes[pos - 1];
  return c == '\n' || (c == '\r' && (pos == bytes.size() || bytes[pos] != '\n'));
}

// Reads the record that starts at pos and moves pos past its line end. A
// quoted field may hold the separator, doubled quotes and line ends.
Record ReadRecord(std::string_view bytes, std::size_t& pos, int& line, char separator = ',') {
  Record record;
  std::string field;
  bool quoted = false;      // inside quotes
  bool was_quoted = false;  // the field began with a quote
  for (;;) {
    if (pos == bytes.size()) {
      if (quoted) record.error = "a quote that is not closed";
      record.fields.push_back(field);
      return record;
    }
    const char c = bytes[pos++];
    if (quoted) {
      if (c == '"') {
        if (pos < bytes.size() && bytes[pos] == '"') {
          field += '"';
          ++pos;
        } else {
          quoted = false;
        }
      } else {
        if (EndsLine(bytes, pos)) ++line;
        field += c;
      }
      continue;
    }
    if (c == separator) {
      record.fields.push_back(field);
      field.clear();
      was_quoted = false;
      continue;
    }
    if (c == '\r' && pos < bytes.size() && bytes[pos] == '\n') continue;  // CR LF
    if (c == '\n' || c == '\r') {
      ++line;
      record.fields.push_back(field);
      return record;
    }
    if (c == '"' && field.empty() && !was_quoted) {
      quoted = was_quoted = true;
      continue;
    }
    if (was_quoted && record.error.empty()) record.error = "text after a closing quote";
    field += c;
  }
}

// Where a record's columns are: the date fourth, and the week only where a
// header names it.
struct ScheduleColumns {
  std::vector<std::string> names{"team 1", "team 2", "lane", "date"};  // for the messages
  std::optional<std::size_t> date = 3;
  std::optional<std::size_t> week;
};

// A header's word in small letters without blanks ("Team 1" is team1).
std::string HeaderWord(const std::string& field) {
  std::string word = ascii_lower(field);
  std::erase(word, ' ');
  return word;
}

// The header names the columns, in any case and with blanks or without: the
// teams and the lane, then the date, the week, both (in either order) or
// neither.
std::optional<ScheduleColumns> HeaderColumns(const std::vector<std::string>& fields) {
  static const char* kHeader[] = {"team1", "team2", "lane"};
  if (fields.size() < 3 || fields.size() > 5) return std::nullopt;
  for (std::size_t i = 0; i < 3; ++i)
    if (HeaderWord(fields[i]) != kHeader[i]) return std::nullopt;
  ScheduleColumns columns;
  if (fields.size() == 3) return columns;
  columns.names.resize(3);
  columns.date.reset();
  for (std::size_t i = 3; i < fields.size(); ++i) {
    const std::string name = HeaderWord(fields[i]);
    std::optional<std::size_t>& column = name == "date" ? columns.date : columns.week;
    if ((name != "date" && name != "week") || column) return std::nullopt;
    column = i;
    columns.names.push_back(name);
  }
  return columns;
}

// A header line: the separator it is written with, as a spreadsheet saves
// one (a comma, or a semicolon where the comma is the decimal point, or a
// tab), and the columns it names. A schedule without a header is read with
// commas.
struct Header {
  char separator = ',';
  ScheduleColumns columns;
};

// The bytes of a schedule from the record being read on, as far as they are
// read from its source: a record or a line that reaches their end is read
// again once more of them are in, so that each is read whole.
class Window {
 public:
  explicit Window(const ScheduleSource& source) : source_(source) {}

  std::string_view bytes() const { return std::string_view(held_).substr(start_); }
  void drop(std::size_t n) { start_ += n; }  // the bytes read
  int error() const { return error_; }

  // The next piece after the bytes: false at the source's end or on a
  // failure. A piece is at least as long as the bytes held, so that a long
  // record is read again only as often as its length doubles.
  bool more() {
    if (ended_) return false;
    held_.erase(0, start_);
    start_ = 0;
    const std::size_t have = held_.size();
    held_.resize(have + std::max(kPiece, have));
    const long n = source_(held_.data() + have, held_.size() - have);
    held_.resize(have + static_cast<std::size_t>(std::max(n, 0L)));
    if (n < 0) error_ = errno;
    ended_ = n <= 0;
    return !ended_;
  }

 private:
  static constexpr std::size_t kPiece = 16 * 1024;
  const ScheduleSource& source_;
  std::string held_;
  std::size_t start_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

// What read makes of the bytes from the window's start and how far it read,
// once it ends before their end or they are the rest of the schedule: the
// byte after a CR is then in, so a CR LF is seen as one line end.
template <typename Read>
auto ReadWhole(Window& window, const Read& read) {
  for (;;) {
    const std::string_view bytes = window.bytes();
    std::size_t pos = 0;
    auto made = read(bytes, pos);
    if (pos < bytes.size() || !window.more()) return std::pair{std::move(made), pos};
  }
}

// The record at the window's start read with separator, and the lines it
// takes up; the window keeps it.
std::pair<Record, std::size_t> RecordAt(Window& window, int& line, char separator) {
  int lines = 0;
  auto [record, pos] = ReadWhole(window, [&](std::string_view bytes, std::size_t& at) {
    lines = 0;
    return ReadRecord(bytes, at, lines, separator);
  });
  line += lines;
  return {std::move(record), pos};
}

// The header at the window's start; none when the line is no header.
std::optional<Header> HeaderAt(Window& window) {
  for (const char separator : {',', ';', '\t'}) {
    int line = 0;
    const Record record = RecordAt(window, line, separator).first;
    if (!record.error.empty()) continue;
    if (std::optional<ScheduleColumns> columns = HeaderColumns(record.fields))
      return Header{separator, std::move(*columns)};
  }
  return std::nullopt;
}

// Past a comment or a blank line at the window's start, whatever it holds.
void SkipLine(Window& window) {
  const std::size_t past =
      ReadWhole(window, [](std::string_view bytes, std::size_t& pos) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
        pos = end == bytes.size() ? end : end + 1;
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++pos;
        return 0;
      }).second;
  window.drop(past);
}

// Whether the window starts with a comment or a blank line.
bool AtSkippedLine(std::string_view bytes) {
  return bytes.front() == '\n' || bytes.front() == '\r' || bytes.front() == '#';
}

bool LaneIsValid(std::string_view lane) {
  if (lane.size() > 2) return false;
  return std::all_of(lane.begin(), lane.end(),
                     [](unsigned char ch) { return ch >= '0' && ch <= '9'; });
}

// A week as written: 1 to kMostWeek in digits.
std::optional<int> WeekOf(std::string_view text) {
  if (text.empty() || text.size() > 2 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int week = std::stoi(std::string(text));
  if (week < 1 || week > kMostWeek) return std::nullopt;
  return week;
}

// "more than four columns (team 1, team 2, lane, date)"
std::string TooManyColumns(const ScheduleColumns& columns) {
  static const char* kCounts[] = {"", "", "", "three", "four", "five"};
  std::string names;
  for (const std::string& name : columns.names) names += (names.empty() ? "" : ", ") + name;
  return std::string("more than ") + kCounts[columns.names.size()] + " columns (" + names + ")";
}

// The match of a record, or what is wrong with it.
std::variant<ScheduledMatch, std::string> MatchOf(const Record& record,
                                                  const ScheduleColumns& columns) {
  if (!record.error.empty()) return record.error;
  if (record.fields.size() > columns.names.size()) return TooManyColumns(columns);
  ScheduledMatch match;
  match.team1 = record.fields[0];
  if (record.fields.size() > 1) match.team2 = record.fields[1];
  if (record.fields.size() > 2) match.lane = record.fields[2];
  if (match.team1.empty()) return std::string("no first team");
  if (!LaneIsValid(match.lane))
    return "the lane \"" + Escaped(match.lane) + "\" is not up to two digits";
  if (columns.date && record.fields.size() > *columns.date) {
    const std::string& typed = record.fields[*columns.date];
    TypedDate date = DateOf(typed);
    if (!date.date_error.empty())
      return "the date \"" + Escaped(typed) + "\" " + Escaped(date.date_error);
    match.date = std::move(date.date);
  }
  if (columns.week && record.fields.size() > *columns.week) {
    const std::string& typed = record.fields[*columns.week];
    match.week = WeekOf(typed);
    if (!typed.empty() && !match.week)
      return "the week \"" + Escaped(typed) + "\" is not a whole number from 1 to " +
             std::to_string(kMostWeek);
  }
  return match;
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = next_code_point(text, i);
    const char32_t cp = step.code_point;
    const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
    if (step.error == Utf8Error::None && !control) {
      shown.append(text.substr(i, step.length));
      i += step.length;
      continue;
    }
    // A byte that is no character, or one that would steer the terminal.
    const std::size_t n = step.error == Utf8Error::None ? step.length : 1;
    for (std::size_t k = 0; k < n; ++k) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(text[i + k]);
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
    i += n;
  }
  return shown;
}

int ForEachScheduleRecord(const ScheduleSource& source,
                          const std::function<bool(ScheduleRecord&&)>& take) {
  Window window(source);
  while (window.bytes().size() < 3 && window.more()) {
  }
  // A spreadsheet saving UTF-8 may begin the file with a byte-order mark.
  if (window.bytes().substr(0, 3) == "\xEF\xBB\xBF") window.drop(3);
  int line = 1;
  bool first_record = true;
  ScheduleColumns columns;
  char separator = ',';
  while (!window.bytes().empty() || window.more()) {
    // Comments and blank lines are whole lines, whatever they hold.
    if (AtSkippedLine(window.bytes())) {
      SkipLine(window);
      ++line;
      continue;
    }
    const int start_line = line;
    if (first_record) {
      first_record = false;
      if (std::optional<Header> header = HeaderAt(window)) {
        separator = header->separator;
        columns = std::move(header->columns);
        window.drop(RecordAt(window, line, separator).second);  // past the header
        continue;
      }
    }
    const auto [record, pos] = RecordAt(window, line, separator);
    std::string text(window.bytes().substr(0, pos));
    window.drop(pos);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    auto match = MatchOf(record, columns);
    if (auto* error = std::get_if<std::string>(&match)) {
      if (!take(ScheduleError{start_line, *error + ": " + Escaped(text)})) break;
      continue;
    }
    ScheduledMatch& m = std::get<ScheduledMatch>(match);
    m.line = start_line;
    m.text = std::move(text);
    if (!take(std::move(m))) break;
  }
  return window.error();
}

void ForEachScheduleRecord(std::string_view bytes,
                           const std::function<bool(ScheduleRecord&&)>& take) {
  ForEachScheduleRecord(
      [&bytes](char* buf, std::size_t cap) {
        const std::size_t n = std::min(cap, bytes.size());
        std::copy_n(bytes.data(), n, buf);
        bytes.remove_prefix(n);
        return static_cast<long>(n);
      },
      take);
}

std::optional<ScheduleError> ForEachScheduledMatch(
    std::string_view bytes, const std::function<bool(ScheduledMatch&&)>& take) {
  std::optional<ScheduleError> mistake;
  ForEachScheduleRecord(bytes, [&](ScheduleRecord&& record) {
    if (auto* error = std::get_if<ScheduleError>(&record)) {
      mistake = std::move(*error);
      return false;
    }
    return take(std::get<ScheduledMatch>(std::move(record)));
  });
  return mistake;
}

ScheduleRecord ParseMatch(std::string_view text) {
  std::size_t pos = 0;
  int line = 1;
  const Record record = ReadRecord(text, pos, line);
  if (pos < text.size()) return ScheduleError{1, "one match only: " + Escaped(text)};
  auto match = MatchOf(record, ScheduleColumns{});
  if (auto* error = std::get_if<std::string>(&match))
    return ScheduleError{1, *error + (text.empty() ? std::string(": the match is empty, give it as "
                                                                 "'TEAM1,TEAM2,LANE'")
                                                   : ": " + Escaped(text))};
  ScheduledMatch& m = std::get<ScheduledMatch>(match);
  m.line = 1;
  m.text = std::string(text);
  return std::move(m);
}

}  // namespace pt::sheet
