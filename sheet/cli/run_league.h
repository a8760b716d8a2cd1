// The league a run of the command-line form works with, loaded from the
// files its name or path gives, or the message that says why it is not.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sheet/core/league.h"
#include "sheet/core/league_load.h"
#include "sheet/core/team_index.h"

namespace pt::sheet {

struct RunLeague {
  std::optional<League> league;       // set when it loaded
  TeamIndex teams;                    // its teams, found by name
  std::string failure;                // the message, when it did not
  std::vector<std::string> warnings;  // what loaded but may not be what the files mean
};

// league: as the user named it (a base name or the path of the .LDA file);
// encoding: how the files' characters are read (the league's settings say).
RunLeague LoadRunLeague(const std::string& league, FileEncoding encoding);

}  // namespace pt::sheet
