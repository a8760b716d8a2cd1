// A league as the sheet maker holds it: the title, the two counts of the
// league file, the teams and the bowler records, in file order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/core/cell_table.h"

namespace pt::sheet {

struct League {
  // Team items 1 to 5 of a team record are columns 0 to 4.
  static constexpr int kTeamItems = 5;
  static constexpr int kTeamName = 0;
  // Bowler items 0 to 10 are columns 0 to 10.
  static constexpr int kBowlerItems = 11;
  static constexpr int kSurname = 0;
  static constexpr int kGivenName = 1;
  static constexpr int kBowlerTeam = 3;
  static constexpr int kBowlerAverage = 6;

  std::string title;
  float team_count = 0;        // as read; the team records are to_integer of it
  float bowlers_per_team = 0;  // as read
  CellTable teams{kTeamItems};
  CellTable bowlers{kBowlerItems};

  // team_count x bowlers_per_team, in single precision like the counts, to the
  // nearest whole number (halves to even): the number of bowler records.
  long long bowler_count() const;

  std::string_view team_name(std::size_t team) const { return teams.cell(team, kTeamName); }
  std::string_view bowler(std::size_t row, int col) const { return bowlers.cell(row, col); }

  std::size_t bytes_held() const;
};

}  // namespace pt::sheet
