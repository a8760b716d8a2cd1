// Rows of text cells, filled row by row and then only read: the league's
// team and bowler records. All cells live in one buffer, each as its length
// (seven bits a byte, low bits first, the high bit set while more follow)
// followed by its bytes, so a loaded league takes about as much memory as
// its files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pt::sheet {

class CellTable {
 public:
  static constexpr int kMostColumns = 16;
  explicit CellTable(int columns) : columns_(columns < kMostColumns ? columns : kMostColumns) {}

  int columns() const { return columns_; }
  std::size_t rows() const { return row_starts_.size(); }

  // Starts a new row; its cells follow with add_cell, column 0 first. A row
  // that gets fewer cells than the table has columns reads "" for the rest.
  void begin_row() { row_starts_.push_back(bytes_.size()); }
  void add_cell(std::string_view value);
  // A cell whose bytes the caller adds to the end of the returned buffer,
  // then end_cell: no copy of each item on the way in.
  std::string& begin_cell();
  void end_cell();
  // Cells added at once. Cells that lie one after another in one buffer,
  // a byte apart (an item and its comma), are copied as one run, each
  // separator overwritten by the next cell's length; others one by one.
  void add_cells(const std::string_view* cells, int count);

  // The cell's text; "" for a column the row never got.
  std::string_view cell(std::size_t row, int col) const;
  // Cells 0 to count - 1 of the row in one pass over it.
  void first_cells(std::size_t row, std::string_view* out, int count) const;

  // Room for this many bytes of cells, when the caller knows the input's size.
  void reserve_bytes(std::size_t bytes);
  void reserve_rows(std::size_t rows);
  // Gives back the spare room once the table is complete.
  void shrink();
  // Heap bytes held, counting each buffer at its capacity.
  std::size_t bytes_held() const;

 private:
  int columns_;
  std::string bytes_;
  std::size_t open_cell_ = 0;  // where the cell begun by begin_cell has its length
  std::vector<std::uint64_t> row_starts_;
};

}  // namespace pt::sheet
