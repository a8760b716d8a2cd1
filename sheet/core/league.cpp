/*
 * Looks teams up by a scan in file order and works out how many bowler records a load reads.
 */
#include "sheet/core/league.h"

#include "toolkit/text/numbers.h"

namespace pt::sheet {

long long League::bowler_count() const {
  // Rounded only after multiplying: 3 teams of 2.5 give 7.5, hence 8.
  const float product = team_count * bowlers_per_team;
  return to_integer(product);
}

std::optional<std::size_t> FindTeam(const League& league, std::string_view name) {
  for (std::size_t t = 0; t < league.teams.rows(); ++t)
    if (league.team_name(t) == name) return t;
  return std::nullopt;
}

std::size_t League::bytes_held() const {
  return sizeof *this + title.capacity() + teams.bytes_held() + bowlers.bytes_held();
}

}  // namespace pt::sheet
