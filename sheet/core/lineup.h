// A team's lineup against the league's playing strength: the rows its sheet
// adds after the bowlers, and the team handicap when the lineup is whole.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "sheet/core/league_settings.h"

namespace pt::sheet {

// The name in a vacancy's row.
inline constexpr std::string_view kVacantName = "VACANT";

// The rows a sheet adds after a team's bowlers: a vacancy for each bowler
// short of the strength, then the substitutes' empty rows.
struct LineupRows {
  std::size_t vacancies = 0;
  std::size_t substitutes = 0;
};
LineupRows LineupRowsOf(const Lineup& lineup, std::size_t bowlers);

// The team handicap: the sum of the handicaps of the team's rows that carry
// one (its bowlers with an average and, with a vacancy score, its vacancy
// rows), when they number exactly the strength; none otherwise.
std::optional<int> TeamHandicap(const Lineup& lineup, const HandicapRule& rule,
                                std::span<const float> averages);

}  // namespace pt::sheet
