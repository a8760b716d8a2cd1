// The two files of a league named on the command line: a base name is looked
// up in the current folder as the interactive program looks it up; a path
// names the .LDA file, with its .BDA beside it (the same case of letters).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "sheet/cli/schedule.h"
#include "sheet/core/league_load.h"

namespace pt::sheet {

struct LeagueFiles {
  LeagueSource source;
  std::string league_file, bowler_file;  // as messages name them
  bool looked_up = false;                // a base name: found case-insensitively
};

// encoding: how their characters are read (the league's settings say).
LeagueFiles FilesOf(const std::string& league, FileEncoding encoding = FileEncoding::Detect);

// A schedule: a file, a pipe or a FIFO (/dev/stdin, <(...)), copied to its
// end, a piece at a time, into an unnamed file of the temporary folder; one
// longer than kLongestSchedule (far above any night's matches) is refused
// without copying more of it. The night is checked and then written from the
// copy, so a schedule edited or rewritten during the run cannot differ
// between the two; and a pipe, read once, gives both.
inline constexpr std::size_t kLongestSchedule = std::size_t{64} << 20;
struct ScheduleCopy {
  std::shared_ptr<const int> fd;  // the copy (closed with the last holder); none when not read
  int code = 0;                   // the failure code, 0 when read
  bool too_long = false;          // with code 0: the rest is not read
  std::string note;               // a temporary folder that cannot take the copy
};
ScheduleCopy CopySchedule(const std::string& path);

// A copy's bytes a piece at a time, from its start, for each source made.
ScheduleSource SourceOf(std::shared_ptr<const int> copy);

}  // namespace pt::sheet
