/*
 * Builds a sheet's layout once, so that the rows of many sheets can be written from ready lines
 * and cell positions. MakeSheetLayout chooses the columns and foot rows; the SheetLayout
 * constructor places them, checks them, draws the fixed lines and records the cells a bowler row
 * fills. StandardLayout and LayoutOfGames keep finished layouts for sharing.
 */
#include "sheet/core/sheet_layout.h"

#include <climits>
#include <stdexcept>
#include <utility>

#include "sheet/core/league_settings.h"
#include "toolkit/text/cp437.h"

namespace pt::sheet {

namespace {

void CheckColumns(Columns columns) {
  if (columns.empty()) throw std::invalid_argument("a sheet's box has at least one column");
  for (const SheetColumn& column : columns)
    if (column.width < 1 || column.head.size() > static_cast<std::size_t>(column.width))
      throw std::invalid_argument("the head \"" + column.head + "\" is wider than its cell");
  // With four games the box's right side falls on column 80 exactly, so any wider cell or further
  // column throws here.
  if (BoxRight(columns) > kPageWidth)
    throw std::invalid_argument("the sheet's box passes page column 80");
}

BoxLines LinesOf(Columns columns, const std::vector<FootRow>& foot) {
  // The values follow the order of BoxLines' members; the empty braces stand for foot, filled
  // below.
  BoxLines lines{BoxLine(columns, "╔══╗"_cp), BoxLine(columns, "╟─┬╢"_cp), ColumnHeads(columns),
                 BoxLine(columns, "╠═╪╣"_cp), BoxLine(columns, "╟─┼╢"_cp), {},
                 BoxLine(columns, "╚═╧╝"_cp)};
  for (const FootRow& row : foot) lines.foot.push_back(FootLine(columns, row));
  return lines;
}

}  // namespace

std::string FootLine(Columns columns, const FootRow& row) {
  std::string line = BoxRow(columns, {row.label});
  // Starts at 1 because the label holds the first cell; numbers[0] is never read.
  for (std::size_t c = 1; c < row.numbers.size() && c < columns.size(); ++c)
    if (row.numbers[c]) PutNumberInCell(line, columns, c, *row.numbers[c]);
  return line;
}

std::string TeamHandicapLine(Columns columns, const FootRow& row, int handicap) {
  std::string line = BoxRow(columns, {row.label});
  for (std::size_t c = 1; c < columns.size(); ++c) {
    // Worked out wide: a cell that overflows an int would hold no such number.
    const long long number = static_cast<long long>(columns[c].handicap_times) * handicap;
    // A column with 0 times stays blank, while a handicap of 0 is written as 0. A handicap of 45
    // over three games gives 45 in each game and 135 in TOTAL.
    if (columns[c].handicap_times != 0 && number >= INT_MIN && number <= INT_MAX)
      PutNumberInCell(line, columns, c, static_cast<int>(number));
  }
  return line;
}

SheetLayout::SheetLayout(std::vector<SheetColumn> columns, std::vector<FootRow> foot)
    : columns_(std::move(columns)), foot_(std::move(foot)) {
  // Placing comes before checking, since the check reads the box's right side, and checking before
  // drawing, since the lines need a first column.
  PlaceColumns(columns_, kSheetBoxLeft);
  CheckColumns(columns_);
  lines_ = LinesOf(columns_, foot_);
  for (const SheetColumn& column : columns_) {
    if (column.value == BowlerValue::Blank) continue;
    const auto width = static_cast<std::size_t>(column.width);
    // index counts from 0 in a row that starts at page column 1; offset counts only the filled
    // cells. For three games NAME is at index 6 and offset 0, AVG at 34 and 25, HCAP at 60 and 30,
    // which makes 34 bytes in all.
    values_.push_back(
        {column.value, static_cast<std::size_t>(column.first - 1), value_bytes_, width});
    value_bytes_ += width;
  }
}

SheetLayout MakeSheetLayout(const LayoutChoices& choices) {
  if (choices.games < 1 || choices.games > 4)
    throw std::invalid_argument("a sheet has 1 to 4 games");
  std::vector<SheetColumn> columns = {{"NAME", 25, Align::Left, BowlerValue::Name},
                                      {"AVG", 5, Align::Centre, BowlerValue::Average}};
  for (int game = 1; game <= choices.games; ++game)
    columns.push_back({std::to_string(game), 3, Align::Centre, BowlerValue::Blank, 0, 1});
  columns.push_back({"HCAP", 4, Align::Centre, BowlerValue::Handicap});
  // The 0 is a placeholder for first, which PlaceColumns sets; the last value is handicap_times.
  columns.push_back({"TOTAL", 5, Align::Centre, BowlerValue::Blank, 0, choices.games});
  return SheetLayout(std::move(columns),
                     {{"TOTAL", {}}, {"TEAM HANDICAP", {}, true}, {"GRAND TOTAL", {}}});
}

const SheetLayout& StandardLayout() {
  static const SheetLayout layout = MakeSheetLayout({});
  return layout;
}

std::shared_ptr<const SheetLayout> LayoutOfGames(int games) {
  if (games < 1 || games > kMostGames) throw std::invalid_argument("a sheet has 1 to 4 games");
  // All four are made on the first valid call, and the array's own pointers keep them alive after
  // callers let go. It needs an entry for each number up to kMostGames, in order, since games - 1
  // is the index.
  static const std::shared_ptr<const SheetLayout> kLayouts[] = {
      std::make_shared<const SheetLayout>(MakeSheetLayout({1})),
      std::make_shared<const SheetLayout>(MakeSheetLayout({2})),
      std::make_shared<const SheetLayout>(MakeSheetLayout({3})),
      std::make_shared<const SheetLayout>(MakeSheetLayout({4}))};
  return kLayouts[games - 1];
}

}  // namespace pt::sheet
