// A team as the command line or a schedule names it, found in the league:
// typed in the user's UTF-8 or in the league's CP437, in capitals or small
// letters, as the print menu takes a name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/core/league.h"

namespace pt::sheet {

struct NamedTeam {
  std::optional<std::string> team;  // the league's own name, when found
  // Why it was not found: "" for no such team (see NearestTeams), else the
  // character the league's code page lacks.
  std::string lacking;
};

// The name exactly as the league has it; else the name converted from UTF-8
// (where it is UTF-8) to CP437; else that with small letters as capitals.
NamedTeam FindNamedTeam(const League& league, std::string_view typed);

// The league's teams nearest to a name it does not have, whatever their
// case: at most three, by the fewest letters to change, or that begin with
// the name; none when none is near.
std::vector<std::string> NearestTeams(const League& league, std::string_view typed);

}  // namespace pt::sheet
