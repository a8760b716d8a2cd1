/*
 * Keeps the text screen as one array of cells and moves the cursor through it. A character placed
 * in column 80 does not wrap at once: it sets pending, and the next put or end_line wraps through
 * next_row, which scrolls from row 24. Changes to cells or cursor raise version_.
 */
#include "toolkit/console/screen_grid.h"

#include <algorithm>

namespace pt {

ScreenGrid::ScreenGrid() = default;

int ScreenGrid::cursor_row() const {
  // After a character in column 80 of row 5 the reported position is row 6, column 1; on row 24
  // the row stays 24, because the wrap will scroll.
  if (!cursor_.pending) return cursor_.row;
  return std::min(cursor_.row + 1, kTextRows);
}

int ScreenGrid::cursor_column() const { return cursor_.pending ? 1 : cursor_.col; }

void ScreenGrid::set_colors(int fg, int bg, int border) {
  // The masks wrap rather than clamp: a background of 9 becomes 1.
  fg_ = fg & 15;
  bg_ = bg & 7;
  border_ = border & 15;
}

void ScreenGrid::move_cursor(int row, int col) {
  cursor_.row = std::clamp(row, 1, kRows);
  cursor_.col = std::clamp(col, 1, kCols);
  cursor_.pending = false;
  ++version_;
}

void ScreenGrid::set_cursor_shape(int start, int stop) {
  cursor_.start_line = std::clamp(start, 0, 31);
  cursor_.stop_line = std::clamp(stop, 0, 31);
  ++version_;
}

void ScreenGrid::clear() {
  const Cell blank{' ', attribute()};
  std::fill(cells_.begin(), cells_.begin() + kTextRows * kCols, blank);
  cursor_.row = 1;
  cursor_.col = 1;
  cursor_.pending = false;
  ++version_;
}

void ScreenGrid::next_row() {
  cursor_.pending = false;
  cursor_.col = 1;
  if (cursor_.row >= kTextRows) {
    // Writing on row 25 (only reachable by an explicit move) never scrolls it.
    if (cursor_.row == kTextRows)
      scroll_up();
    else
      cursor_.row = kTextRows;
    return;
  }
  ++cursor_.row;
}

void ScreenGrid::put(std::uint8_t ch) {
  if (cursor_.pending) next_row();
  cells_[index(cursor_.row, cursor_.col)] = Cell{ch, attribute()};
  if (cursor_.col == kCols)
    cursor_.pending = true;
  else
    ++cursor_.col;
  ++version_;
}

void ScreenGrid::put_text(std::string_view text) {
  for (char c : text) put(static_cast<std::uint8_t>(c));
}

void ScreenGrid::end_line() {
  next_row();
  ++version_;
}

void ScreenGrid::scroll_up() {
  // A forward copy suits the overlap because the destination lies before the source; row 25 is
  // outside both ranges and stays put.
  std::copy(cells_.begin() + kCols, cells_.begin() + kTextRows * kCols, cells_.begin());
  const Cell blank{' ', attribute()};
  std::fill(cells_.begin() + (kTextRows - 1) * kCols, cells_.begin() + kTextRows * kCols, blank);
  cursor_.row = kTextRows;
  cursor_.col = 1;
  cursor_.pending = false;
  ++version_;
}

std::string ScreenGrid::row_text(int row) const {
  std::string out;
  out.reserve(kCols);
  for (int c = 1; c <= kCols; ++c) out.push_back(static_cast<char>(cell(row, c).ch));
  return out;
}

}  // namespace pt
