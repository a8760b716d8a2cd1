/*
 * Fills in the values a caller left out from the grid's present state, then passes the full set to
 * the grid, which clamps or masks it.
 */
#include "toolkit/console/screen_ops.h"

#include <algorithm>

namespace pt::screen {

namespace {
bool on_screen(int row, int col) { return row >= 1 && row <= kRows && col >= 1 && col <= kCols; }
}  // namespace

void move_cursor(ScreenGrid& grid, std::optional<int> row, std::optional<int> col,
                 std::optional<int> visible, std::optional<int> start, std::optional<int> stop) {
  // A move also clears a pending wrap, so the grid's cursor is left alone when neither coordinate
  // is given.
  if (row || col) {
    grid.move_cursor(row.value_or(grid.cursor().row), col.value_or(grid.cursor().col));
  }
  if (visible) grid.set_cursor_visible(*visible != 0);
  if (start || stop) {
    grid.set_cursor_shape(start.value_or(grid.cursor().start_line),
                          stop.value_or(grid.cursor().stop_line));
  }
}

void set_colors(ScreenGrid& grid, std::optional<int> fg, std::optional<int> bg,
                std::optional<int> border) {
  grid.set_colors(fg.value_or(grid.foreground()), bg.value_or(grid.background()),
                  border.value_or(grid.border()));
}

void tab_to(ScreenGrid& grid, int column) {
  column = std::min(column, kCols);
  // From column 10 to column 5, the line ends and four blanks follow. The cap at 80 lets the loop
  // stop, since the cursor's column never exceeds it.
  if (grid.cursor_column() > column) grid.end_line();
  while (grid.cursor_column() < column) grid.put(' ');
}

void write_spaces(ScreenGrid& grid, int count) {
  for (int i = 0; i < count; ++i) grid.put(' ');
}

int cell_char(const ScreenGrid& grid, int row, int col) {
  return on_screen(row, col) ? grid.cell(row, col).ch : 0;
}

int cell_attr(const ScreenGrid& grid, int row, int col) {
  return on_screen(row, col) ? grid.cell(row, col).attr : 0;
}

}  // namespace pt::screen
