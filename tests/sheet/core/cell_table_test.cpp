// The cell table's lengths take one byte below 128 and more from there: each
// cell, filled either way, reads back whole with its neighbours in place.
#include "sheet/core/cell_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pt::sheet {
namespace {

enum class Fill { AddCell, BeginEndCell };

void Put(CellTable& table, Fill fill, const std::string& value) {
  if (fill == Fill::AddCell) {
    table.add_cell(value);
  } else {
    table.begin_cell().append(value);
    table.end_cell();
  }
}

TEST(CellTable, CellsOfEveryLengthReadBackWithTheirNeighbours) {
  // Either side of each step of the length's bytes.
  const std::size_t lengths[] = {0, 1, 126, 127, 128, 129, 255, 256, 16383, 16384, 16385, 70000};
  for (const Fill fill : {Fill::AddCell, Fill::BeginEndCell}) {
    SCOPED_TRACE(fill == Fill::AddCell ? "add_cell" : "begin_cell/end_cell");
    CellTable table(3);
    std::vector<std::string> middles;
    for (const std::size_t length : lengths) {
      std::string middle(length, 'N');
      if (length > 0) middle.back() = 'Z';
      table.begin_row();
      Put(table, fill, "L" + std::to_string(length));
      Put(table, fill, middle);
      Put(table, fill, "R");
      middles.push_back(middle);
    }
    ASSERT_EQ(table.rows(), std::size(lengths));
    for (std::size_t r = 0; r < table.rows(); ++r) {
      SCOPED_TRACE("a cell of " + std::to_string(lengths[r]) + " bytes");
      EXPECT_EQ(table.cell(r, 0), "L" + std::to_string(lengths[r]));
      EXPECT_EQ(table.cell(r, 1), middles[r]);
      EXPECT_EQ(table.cell(r, 2), "R");
      std::string_view cells[3];
      table.first_cells(r, cells, 3);
      EXPECT_EQ(cells[1], middles[r]);
      EXPECT_EQ(cells[2], "R");
    }
  }
}

}  // namespace
}  // namespace pt::sheet
