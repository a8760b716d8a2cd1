/*
 * Works out a team's extra rows and its total handicap, counting vacancies in one place so that
 * rows and total agree.
 */
#include "sheet/core/lineup.h"

#include <algorithm>
#include <limits>

#include "sheet/core/handicap.h"

namespace pt::sheet {

LineupRows LineupRowsOf(const Lineup& lineup, std::size_t bowlers) {
  const auto strength = static_cast<std::size_t>(lineup.bowlers);
  // Compared before subtracting because the counts are unsigned: 6 bowlers against a strength of 5
  // would wrap round instead of giving 0.
  return {strength > bowlers ? strength - bowlers : 0,
          static_cast<std::size_t>(lineup.substitutes)};
}

std::optional<int> TeamHandicap(const Lineup& lineup, const HandicapRule& rule,
                                std::span<const float> averages) {
  long long sum = 0;
  std::size_t carried = 0;
  for (const float average : averages) {
    if (const std::optional<int> handicap = HandicapFor(rule, average)) {
      sum += *handicap;
      ++carried;
    }
  }
  const std::size_t vacancies = LineupRowsOf(lineup, averages.size()).vacancies;
  if (lineup.vacancy && vacancies > 0) {
    // A vacancy score is 1 or more, so each vacancy has a handicap.
    sum +=
        static_cast<long long>(vacancies) * *HandicapFor(rule, static_cast<float>(*lineup.vacancy));
    carried += vacancies;
  }
  // With strength 5, four handicaps and one scored vacancy make 5 and give a total; without the
  // score, 4 gives none.
  if (carried != static_cast<std::size_t>(lineup.bowlers)) return std::nullopt;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace pt::sheet
