/*
 * Works out how many bowler records the two counts call for, and adds up the memory a league
 * holds.
 */
#include "sheet/core/league.h"

#include <string>

#include "toolkit/text/numbers.h"

namespace pt::sheet {

long long League::bowler_count() const {
  const float product = team_count * bowlers_per_team;
  return to_integer(product);
}

std::size_t League::bytes_held() const {
  return sizeof *this + title.capacity() + teams.bytes_held() + bowlers.bytes_held();
}

}  // namespace pt::sheet
