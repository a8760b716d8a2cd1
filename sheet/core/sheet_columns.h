// The columns of a captain sheet's box, from the bowler's name on the left to
// the total on the right, and the box's lines made from them. Each column is
// a cell with a blank on either side and a side line between it and the
// next; the box's frame stands on the blank column outside the first and the
// last cell.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

namespace pt::sheet {

enum class Align { Left, Centre };

// What a bowler's row shows in a column. Blank: the captain writes it in.
// Handicap: the league rule's handicap, right-aligned; without a rule blank.
enum class BowlerValue { Blank, Name, Average, Handicap };

struct SheetColumn {
  std::string_view head;
  int first;  // the page column (1 at the left) of the cell's first character
  int width;  // of the cell, without the blanks on either side
  Align head_align;
  BowlerValue value;  // written into the cell, at most its width
};

inline constexpr SheetColumn kSheetColumns[] = {
    {"NAME", 7, 25, Align::Left, BowlerValue::Name},
    {"AVG", 35, 5, Align::Centre, BowlerValue::Average},
    {"1", 43, 3, Align::Centre, BowlerValue::Blank},
    {"2", 49, 3, Align::Centre, BowlerValue::Blank},
    {"3", 55, 3, Align::Centre, BowlerValue::Blank},
    {"HCAP", 61, 4, Align::Centre, BowlerValue::Handicap},
    {"TOTAL", 68, 5, Align::Centre, BowlerValue::Blank},
};
inline constexpr std::size_t kColumnCount = std::size(kSheetColumns);

// The page columns of the box's left and right side.
inline constexpr int kBoxLeft = kSheetColumns[0].first - 2;
inline constexpr int kBoxRight =
    kSheetColumns[kColumnCount - 1].first + kSheetColumns[kColumnCount - 1].width + 1;

// Each cell starts where the one before it ends, past its blank, the side
// line and its own blank; each head fits its cell.
constexpr bool ColumnsFitTheBox() {
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    const SheetColumn& column = kSheetColumns[c];
    if (column.head.size() > static_cast<std::size_t>(column.width)) return false;
    if (c != 0 && column.first != kSheetColumns[c - 1].first + kSheetColumns[c - 1].width + 3)
      return false;
  }
  return true;
}
static_assert(ColumnsFitTheBox());

// A line across the box, from kBoxLeft to kBoxRight, in four CP437 glyphs:
// its left end, what fills the cells and their blanks, what stands on the
// side line between two cells, its right end. "╟─┼╢" is the rule between two
// rows, "║ │║" an empty row.
std::string BoxLine(std::string_view glyphs);

// An empty row ("║ │║") with a text in each of the first cells, each from its
// cell's first column: the foot's "TOTAL" row is BoxRow({"TOTAL"}).
std::string BoxRow(std::initializer_list<std::string_view> texts);

// The row of the columns' heads, each placed by its alignment.
std::string ColumnHeads();

}  // namespace pt::sheet
