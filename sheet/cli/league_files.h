// The two files of a league named on the command line: a base name is looked
// up in the current folder as the interactive program looks it up; a path
// names the .LDA file, with its .BDA beside it (the same case of letters).
#pragma once

#include <string>

#include "sheet/core/league_load.h"

namespace pt::sheet {

struct LeagueFiles {
  LeagueSource source;
  std::string league_file, bowler_file;  // as messages name them
  bool looked_up = false;                // a base name: found case-insensitively
};

LeagueFiles FilesOf(const std::string& league);

// The whole of a file found as files finds it (looked_up: case-insensitively
// in the current folder, else the path as it is), or the failure code.
int ReadWhole(const std::string& name, bool looked_up, std::string& bytes);

}  // namespace pt::sheet
