#include "sheet/core/league.h"

#include <string>

#include "toolkit/text/numbers.h"

namespace pt::sheet {

long long League::bowler_count() const {
  const float product = team_count * bowlers_per_team;
  return to_integer(product);
}

std::optional<std::size_t> FindTeam(const League& league, std::string_view name) {
  for (std::size_t t = 0; t < league.teams.rows(); ++t)
    if (league.team_name(t) == name) return t;
  return std::nullopt;
}

std::vector<std::size_t> TeamsBeginningWith(const League& league, std::string_view typed) {
  std::vector<std::size_t> found;
  for (std::size_t t = 0; t < league.teams.rows(); ++t) {
    const std::string_view name = league.team_name(t);
    if (name.size() < typed.size()) continue;
    const std::string whole = std::string(typed) + std::string(name.substr(typed.size()));
    if (FindTeam(league, whole) == t) found.push_back(t);
  }
  return found;
}

std::size_t League::bytes_held() const {
  return sizeof *this + title.capacity() + teams.bytes_held() + bowlers.bytes_held();
}

}  // namespace pt::sheet
