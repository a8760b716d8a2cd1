// Which bowlers stand on a team's sheet, in which order, and the text of
// their averages in the "AVG" column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sheet/core/league.h"

namespace pt::sheet {

// The bowler rows of every team, in file order, from one pass over the
// table: for a run of many matches, where a pass per sheet would cost more
// than the sheets. It refers to the league's cells; the league outlives it.
class TeamRowIndex {
 public:
  explicit TeamRowIndex(const League& league);
  // The rows of these teams alone (a night's), from the same pass: it costs
  // no list for a team that does not play. The names outlive the index.
  TeamRowIndex(const League& league, const std::vector<std::string>& teams);
  // The team's rows; empty for a team without bowlers.
  const std::vector<std::size_t>& rows_of(std::string_view team) const;

 private:
  std::unordered_map<std::string_view, std::vector<std::size_t>> rows_;
};

// A team's bowlers: their rows in file order, and the order of the sheet as
// places in that list. Sorted: lowest average first by the value of the full
// average text (empty or not a number is 0); of equal values the later row
// first. Not sorted: file order. A bowler belongs to the team whose name
// equals its team item exactly. One pass over the bowler table and a sort.
struct TeamMembers {
  std::vector<std::size_t> rows;
  std::vector<std::uint32_t> sheet_order;
  // Each row's average as text_number reads it, in file order: read once
  // for the order, the AVG cells and the team handicap.
  std::vector<float> averages;
};
// index: the rows of each team, when the caller has them (else one pass).
TeamMembers MembersOf(const League& league, std::string_view team, bool sort_by_average,
                      const TeamRowIndex* index = nullptr);
// The members of both teams of a match from one pass over the bowler table,
// each as MembersOf gives them (a team named twice gets its rows twice).
struct MatchMembers {
  TeamMembers team1, team2;
};
MatchMembers MembersOfBoth(const League& league, std::string_view team1, std::string_view team2,
                           bool sort_by_average);

// The "AVG" cell: the cut average, or with round_averages that value rounded
// to a whole number; at most 5 characters, ending in column 39 from column 35.
std::string FormatAverage(std::string_view average_text, bool round_averages);
// The same for the average's value as text_number reads it from the text.
std::string FormatAverage(float average, bool round_averages);
// The same put at cell, which has room for kAverageCell; returns its length.
inline constexpr std::size_t kAverageCell = 5;
std::size_t PutAverageCell(char* cell, float average, bool round_averages);

}  // namespace pt::sheet
