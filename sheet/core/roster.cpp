#include "sheet/core/roster.h"

#include <algorithm>
#include <cmath>

#include "toolkit/numbers.h"

namespace pt::sheet {

std::vector<std::size_t> RosterOrder(const League& league, std::string_view team,
                                     bool sort_by_average) {
  struct Keyed {
    float value;
    std::size_t row;
  };
  std::vector<Keyed> rows;
  for (std::size_t r = 0; r < league.bowlers.rows(); ++r) {
    if (league.bowler(r, League::kBowlerTeam) != team) continue;
    const float value =
        sort_by_average ? text_number(league.bowler(r, League::kBowlerAverage)) : 0.0f;
    rows.push_back({value, r});
  }
  if (sort_by_average) {
    // The values are finite: text_number clamps what it cannot hold.
    std::sort(rows.begin(), rows.end(), [](const Keyed& a, const Keyed& b) {
      return a.value < b.value || (a.value == b.value && a.row > b.row);
    });
  }
  std::vector<std::size_t> order;
  order.reserve(rows.size());
  for (const Keyed& k : rows) order.push_back(k.row);
  return order;
}

std::vector<RosterRow> TeamRoster(const League& league, std::string_view team, bool sort_by_average,
                                  bool round_averages) {
  std::vector<RosterRow> roster;
  for (std::size_t row : RosterOrder(league, team, sort_by_average))
    roster.push_back(
        {row, FormatAverage(league.bowler(row, League::kBowlerAverage), round_averages)});
  return roster;
}

float CutAverage(std::string_view average_text) {
  // Each step is rounded to single precision before the next, which decides
  // where a cut lands: 9.55 is 9.5499997 as a float and shows as 9.5.
  float value = text_number(average_text);
  value = value * 10.0f;
  value = std::floor(value);
  value = value / 10.0f;
  return value;
}

std::string FormatAverage(std::string_view average_text, bool round_averages) {
  const float value = CutAverage(average_text);
  std::string text = number_text(value);
  if (round_averages) {
    float rounded = value + 0.5f;
    rounded = std::floor(rounded);
    text = number_text(rounded);
  }
  // The width follows the cut value: from 100 on the leading blank goes, so
  // the one-decimal averages of 10 and more all end in the same column.
  if (value >= 100.0f) {
    text = text.substr(0, 6);
    text.erase(0, 1);
  } else {
    text = text.substr(0, 5);
  }
  return text;
}

}  // namespace pt::sheet
