// The league as held in memory: the team table and the bowler table. Both
// grow with what the files hold (no fixed row limit). A row is one string of
// packed cells, so a loaded league takes about as much memory as its files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pt::sheet {

// Rows of text cells. Each row is one string: for every cell its length
// (seven bits a byte, low bits first, the high bit set while more follow),
// then its bytes. A row or cell never written reads as the empty text.
class PackedRows {
 public:
  explicit PackedRows(int columns) : columns_(columns) {}

  std::string_view get(std::size_t row, int col) const;
  // Grows the table to hold the row; col must be below the column count.
  void set(std::size_t row, int col, std::string_view value);
  std::size_t rows() const { return rows_.size(); }

  // Drops the rows from keep on and gives back spare capacity.
  void trim(std::size_t keep);
  // Heap and object bytes held, counting each buffer at its capacity.
  std::size_t bytes_held() const;

 private:
  int columns_;
  std::vector<std::string> rows_;
};

// Team rows; row 0 is never set or read. Column 1 is the TeamName, 2-5 are
// held as text.
class TeamTable {
 public:
  static constexpr int kColumns = 6;
  static constexpr int kTeamName = 1;

  std::string_view name(std::size_t row) const { return cells_.get(row, kTeamName); }
  std::string_view get(std::size_t row, int col) const { return cells_.get(row, col); }
  void set(std::size_t row, int col, std::string_view value) { cells_.set(row, col, value); }
  std::size_t rows() const { return cells_.rows(); }
  void trim(std::size_t keep) { cells_.trim(keep); }
  std::size_t bytes_held() const { return cells_.bytes_held(); }

 private:
  PackedRows cells_{kColumns};
};

// Bowler records: item k of a record in column k; column 11 is the roster's
// TakenMark, "" or "*". Row 0 is the roster's scratch row. The marks are kept
// beside the packed rows, a byte a row, because every selection reads the
// mark of every row.
class BowlerTable {
 public:
  static constexpr int kColumns = 12;
  static constexpr int kSurname = 0;
  static constexpr int kGivenName = 1;
  static constexpr int kBowlerTeam = 3;
  static constexpr int kBowlerAverage = 6;
  static constexpr int kTakenMark = 11;

  std::string_view get(std::size_t row, int col) const;
  void set(std::size_t row, int col, std::string_view value);
  std::size_t rows() const { return cells_.rows(); }
  void trim(std::size_t keep);
  std::size_t bytes_held() const { return cells_.bytes_held() + taken_.capacity(); }

 private:
  void cover_rows();

  PackedRows cells_{kTakenMark};
  std::vector<char> taken_;  // by row: 1 for "*"
};

}  // namespace pt::sheet
