// The console's screen operations on the grid, as the programs call them. A
// value left out keeps what the grid has.
#pragma once

#include <optional>

#include "toolkit/console/screen_grid.h"

namespace pt::screen {

void move_cursor(ScreenGrid& grid, std::optional<int> row, std::optional<int> col,
                 std::optional<int> visible, std::optional<int> start, std::optional<int> stop);
void set_colors(ScreenGrid& grid, std::optional<int> fg, std::optional<int> bg,
                std::optional<int> border);
// Real blanks in the current colours up to the column (at most 80); a cursor
// already past it goes to the next line first.
void tab_to(ScreenGrid& grid, int column);
void write_spaces(ScreenGrid& grid, int count);
// A cell's character or attribute; 0 outside the screen.
int cell_char(const ScreenGrid& grid, int row, int col);
int cell_attr(const ScreenGrid& grid, int row, int col);

}  // namespace pt::screen
