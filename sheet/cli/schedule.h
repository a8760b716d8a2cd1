// A night's matches as a CSV file: team 1, team 2, lane and an optional date
// on each line, in RFC 4180 quoting (a team name with a comma or a quote can
// be written); an optional header line "team1,team2,lane" or
// "team1,team2,lane,date" (any case, blanks allowed: "Team 1"), whose
// separator, a comma, a semicolon or a tab, is the file's (without a header,
// a comma), where a "week" column after the lane is the night's week
// (team1,team2,lane,date,week); lines starting with '#' and blank lines
// skipped;
// CR LF, LF or CR line ends; a UTF-8 byte-order mark skipped.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pt::sheet {

struct ScheduledMatch {
  int line = 0;  // where its record begins, counted from 1
  std::string team1;
  std::string team2;        // "" or "*": one sheet only
  std::string lane;         // "" for none
  std::string date;         // in CP437 (typed in UTF-8 or CP437); "" for none
  std::optional<int> week;  // 1 to 99; none without a week column or with it empty
  std::string text;         // the line as written, for messages
};

struct ScheduleError {
  int line = 0;
  std::string message;
};

// A record of a schedule: its match, or what is wrong with it. The messages
// quote the line as written, escaped (see Escaped).
using ScheduleRecord = std::variant<ScheduledMatch, ScheduleError>;

// Where a schedule's bytes come from, a piece at a time: the count put in
// buf (at most cap, and fewer is no end), 0 at the end, or -1 with errno set.
using ScheduleSource = std::function<long(char* buf, std::size_t cap)>;

// Each record in order, nothing kept: each goes to take as soon as it is
// read, a wrong one as well, until take returns false. What is held is the
// record being read and the piece of the source after it, whatever the
// schedule's length. 0, or the errno of a read of the source that failed
// (the records before it were taken).
int ForEachScheduleRecord(const ScheduleSource& source,
                          const std::function<bool(ScheduleRecord&&)>& take);
// The same for a schedule held whole.
void ForEachScheduleRecord(std::string_view bytes,
                           const std::function<bool(ScheduleRecord&&)>& take);

// The matches alone, until take returns false; the first mistake ends it.
std::optional<ScheduleError> ForEachScheduledMatch(
    std::string_view bytes, const std::function<bool(ScheduledMatch&&)>& take);

// One match written as a schedule line ("TEAM1,TEAM2,LANE"), as --match takes it.
ScheduleRecord ParseMatch(std::string_view text);

// Text from a schedule as a message may quote it: a control byte (NUL, ESC,
// CR, ...) and a byte that is not in a well-formed UTF-8 sequence are shown
// as \xHH, so nothing quoted cuts a message short or steers the terminal.
std::string Escaped(std::string_view text);

}  // namespace pt::sheet
