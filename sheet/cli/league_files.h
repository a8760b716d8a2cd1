// The two files of a league named on the command line: a base name is looked
// up in the current folder as the interactive program looks it up; a path
// names the .LDA file, with its .BDA beside it (the same case of letters).
#pragma once

#include <cstddef>
#include <string>

#include "sheet/core/league_load.h"

namespace pt::sheet {

struct LeagueFiles {
  LeagueSource source;
  std::string league_file, bowler_file;  // as messages name them
  bool looked_up = false;                // a base name: found case-insensitively
};

// encoding: how their characters are read (the league's settings say).
LeagueFiles FilesOf(const std::string& league, FileEncoding encoding = FileEncoding::Detect);

// A schedule: a file, a pipe or a FIFO (/dev/stdin, <(...)), read to its end;
// one longer than kLongestSchedule (far above any night's matches) is refused
// without holding more of it.
inline constexpr std::size_t kLongestSchedule = std::size_t{64} << 20;
struct ScheduleBytes {
  std::string bytes;
  int code = 0;           // the failure code, 0 when read
  bool too_long = false;  // with code 0: the rest is not read
};
ScheduleBytes ReadSchedule(const std::string& path);

}  // namespace pt::sheet
