// A captain sheet's layout as a value: the box's columns, what a bowler row
// puts in them and the foot's rows, with the lines made from them once for
// every sheet of a run.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sheet/core/sheet_columns.h"

namespace pt::sheet {

// A sheet's lines end at page column 80 at the latest.
inline constexpr int kPageWidth = 80;
// The page column of the box's left side.
inline constexpr int kSheetBoxLeft = 5;

// A row under the bowlers: its label in the first cell, then, by column, a
// number the sheet works out, right-aligned, or none (a column without one,
// or past the end of numbers, is the captain's to write in).
struct FootRow {
  std::string label;
  std::vector<std::optional<int>> numbers;
  // The row of the team's handicap: on a team's sheet its numbers are the
  // columns' handicap_times that team's handicap, when it has one.
  bool team_handicap = false;
};

// The foot row's line across the box.
std::string FootLine(Columns columns, const FootRow& row);

// The team handicap row's line for a team's handicap: each column's
// handicap_times it, right-aligned; a cell it does not fit is left empty.
std::string TeamHandicapLine(Columns columns, const FootRow& row, int handicap);

// A cell that a bowler row fills: where its text goes in the row, which
// starts at page column 1, and in the row's record of cells.
struct ValueColumn {
  BowlerValue value;
  std::size_t index;
  std::size_t offset;
  std::size_t width;
};

// The fixed lines of the box, from its left side to its right.
struct BoxLines {
  std::string top_border;
  std::string rule_under_team;
  std::string column_heads;
  std::string double_rule;
  std::string single_rule;
  std::vector<std::string> foot;  // one for each foot row
  std::string bottom_border;
};

class SheetLayout {
 public:
  // Throws std::invalid_argument for a layout without columns, a head wider
  // than its cell, or a box that would pass page column 80.
  SheetLayout(std::vector<SheetColumn> columns, std::vector<FootRow> foot);

  Columns columns() const { return columns_; }
  const std::vector<FootRow>& foot() const { return foot_; }
  int box_left() const { return kSheetBoxLeft; }
  int box_right() const { return BoxRight(columns_); }
  const BoxLines& lines() const { return lines_; }

  // The bowler rows' form: the columns a row fills, left to right, and the
  // bytes of their texts one after another.
  const std::vector<ValueColumn>& values() const { return values_; }
  std::size_t value_bytes() const { return value_bytes_; }

 private:
  std::vector<SheetColumn> columns_;
  std::vector<FootRow> foot_;
  BoxLines lines_;
  std::vector<ValueColumn> values_;
  std::size_t value_bytes_ = 0;
};

// What decides a layout: the league's number of games.
struct LayoutChoices {
  int games = 3;  // 1 to 4: the columns "1" to "4"
};

// The sheet's layout: the NAME and AVG columns, a column for each game, HCAP
// and TOTAL; the foot's TOTAL, TEAM HANDICAP and GRAND TOTAL rows. Throws
// std::invalid_argument for a number of games outside 1 to 4.
SheetLayout MakeSheetLayout(const LayoutChoices& choices);

// MakeSheetLayout({}), made once: the layout of a request that names none.
const SheetLayout& StandardLayout();

// The layout of that many games (1 to 4), made once for the whole program:
// a run of many matches shares it. Throws as MakeSheetLayout does.
std::shared_ptr<const SheetLayout> LayoutOfGames(int games);

}  // namespace pt::sheet
