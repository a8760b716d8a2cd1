// A team as the command line or a schedule names it, found in the league:
// typed in the user's UTF-8 or in the league's CP437, in capitals or small
// letters (the accented ones too), found through the league's team index.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/core/team_index.h"

namespace pt::sheet {

struct NamedTeam {
  std::optional<std::string> team;  // the league's own name, when found
  // Why it was not found: "" for no such team (see NearestTeams), else the
  // character the league's code page lacks.
  std::string lacking;
};

// The name exactly as the league has it; else the name converted from UTF-8
// (where it is UTF-8) to CP437, whatever the case of its letters; else, for
// a capital CP437 lacks (Ê), the team that has its small form (ê) there.
NamedTeam FindNamedTeam(const TeamIndex& teams, std::string_view typed);

// The league's teams nearest to a name it does not have, whatever their
// case: at most three, by the fewest letters to change, or that begin with
// the name; none when none is near.
std::vector<std::string> NearestTeams(const TeamIndex& teams, std::string_view typed);

}  // namespace pt::sheet
