// The columns of a captain sheet's box, from the bowler's name on the left to
// the total on the right, and the box's lines made from them. Each column is
// a cell with a blank on either side and a side line between it and the
// next; the box's frame stands on the blank column outside the first and the
// last cell.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pt::sheet {

enum class Align { Left, Centre };

// What a bowler's row shows in a column. Blank: the captain writes it in.
// Handicap: the league rule's handicap, right-aligned; without a rule blank.
enum class BowlerValue { Blank, Name, Average, Handicap };

struct SheetColumn {
  std::string head;
  int width;  // of the cell, without the blanks on either side
  Align head_align;
  BowlerValue value;  // written into the cell, at most its width
  // The page column (1 at the left) of the cell's first character, set from
  // the widths by PlaceColumns.
  int first = 0;
  // What the TEAM HANDICAP row holds here: this many times the team's
  // handicap (1 in a game's column, the number of games in TOTAL), or
  // nothing for 0.
  int handicap_times = 0;
};

using Columns = std::span<const SheetColumn>;

// Places the cells one after another, the box's left side at page column
// box_left: each starts past the one before it, its blank, the side line and
// its own blank.
void PlaceColumns(std::vector<SheetColumn>& columns, int box_left);

// The page columns of the box's left and right side.
int BoxLeft(Columns columns);
int BoxRight(Columns columns);

// A line across the box, from its left side to its right, in four CP437
// glyphs: its left end, what fills the cells and their blanks, what stands
// on the side line between two cells, its right end. "╟─┼╢" is the rule
// between two rows, "║ │║" an empty row.
std::string BoxLine(Columns columns, std::string_view glyphs);

// An empty row ("║ │║") with a text in each of the first cells, each from its
// cell's first column: the foot's "TOTAL" row is BoxRow(columns, {"TOTAL"}).
std::string BoxRow(Columns columns, std::initializer_list<std::string_view> texts);

// The row of the columns' heads, each placed by its alignment.
std::string ColumnHeads(Columns columns);

// Puts the text into the column's cell of a line of the box (one that starts
// at the box's left side), cut to the cell's width.
void PutInCell(std::string& box_line, Columns columns, std::size_t column, std::string_view text,
               Align align);

// The number right-aligned in a cell of the width, blanks before it, written
// digit by digit (a sheet may hold a million rows); returns the width, or 0
// with the cell as it was when the number does not fit.
std::size_t PutRightAligned(char* cell, std::size_t width, int number);

// Puts the number into the column's cell right-aligned; a number wider than
// the cell leaves it as it is.
void PutNumberInCell(std::string& box_line, Columns columns, std::size_t column, int number);

}  // namespace pt::sheet
