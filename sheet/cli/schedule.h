// A night's matches as a CSV file: team 1, team 2, lane on each line, in
// RFC 4180 quoting (a team name with a comma or a quote can be written); an
// optional header line "team1,team2,lane"; lines starting with '#' and blank
// lines skipped; LF or CR LF line ends.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pt::sheet {

struct ScheduledMatch {
  int line = 0;  // where its record begins, counted from 1
  std::string team1;
  std::string team2;  // "" or "*": one sheet only
  std::string lane;   // "" for none
  std::string text;   // the line as written, for messages
};

struct ScheduleError {
  int line = 0;
  std::string message;
};

using ParsedSchedule = std::variant<std::vector<ScheduledMatch>, ScheduleError>;

ParsedSchedule ParseSchedule(std::string_view bytes);

// The same a match at a time, nothing kept: each match goes to take as soon
// as it is read, until take returns false; the first mistake ends it.
std::optional<ScheduleError> ForEachScheduledMatch(
    std::string_view bytes, const std::function<bool(ScheduledMatch&&)>& take);

// One match written as a schedule line ("TEAM1,TEAM2,LANE"), as --match takes it.
ParsedSchedule ParseMatch(std::string_view text);

}  // namespace pt::sheet
