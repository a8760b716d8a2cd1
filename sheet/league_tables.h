// The league as held in memory. Placeholder interface: the league-file
// engineer owns this file and may change the storage behind it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pt::sheet {

// Team rows; row 0 is never set or read. Column 1 is the TeamName, 2-5 are
// held as text.
class TeamTable {
 public:
  std::string_view name(std::size_t row) const;
  void set(std::size_t row, int col, std::string value);
  std::size_t rows() const;

 private:
  std::vector<std::array<std::string, 6>> rows_;
};

// Bowler records: item k of a record in column k (0 Surname, 1 GivenName,
// 3 BowlerTeam, 6 BowlerAverage); column 11 is the roster's TakenMark.
// Row 0 is the roster's scratch row.
class BowlerTable {
 public:
  std::string_view get(std::size_t row, int col) const;
  void set(std::size_t row, int col, std::string_view value);
  std::size_t rows() const;

 private:
  std::vector<std::array<std::string, 12>> rows_;
};

}  // namespace pt::sheet
