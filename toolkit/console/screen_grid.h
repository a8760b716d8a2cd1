// The 25 x 80 text screen as the programs see it: cells of a CP437 byte and an
// attribute (background * 16 + foreground), the cursor and the current colours.
// This grid is the one source of truth; terminal backends only render it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pt {

inline constexpr int kRows = 25;      // row 25 is the hidden function-key label line
inline constexpr int kTextRows = 24;  // rows 1-24 scroll
inline constexpr int kCols = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct CursorState {
  int row = 1;           // 1-25
  int col = 1;           // 1-80
  bool pending = false;  // a character was just placed in column 80
  bool visible = true;
  int start_line = 0;  // shape: scan lines 0-31
  int stop_line = 31;
};

class ScreenGrid {
 public:
  ScreenGrid();

  const Cell& cell(int row, int col) const { return cells_[index(row, col)]; }
  std::uint8_t attribute() const { return static_cast<std::uint8_t>(bg_ * 16 + fg_); }
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  int border() const { return border_; }
  const CursorState& cursor() const { return cursor_; }

  // The reported position: while a wrap is pending it is column 1 of the next row.
  int cursor_row() const;
  int cursor_column() const;

  void set_colors(int fg, int bg, int border);
  void move_cursor(int row, int col);
  void set_cursor_visible(bool visible) {
    cursor_.visible = visible;
    ++version_;
  }
  void set_cursor_shape(int start, int stop);

  void clear();               // rows 1-24 in the current colours, cursor home
  void put(std::uint8_t ch);  // one character at the cursor, then advance
  void put_text(std::string_view text);
  void end_line();   // column 1 of the next row (once after a pending wrap)
  void scroll_up();  // rows 2-24 up one, row 24 blank

  // Increases on every change; lets a renderer skip work when nothing moved.
  std::uint64_t version() const { return version_; }

  // Rows as text (the CP437 bytes of the row), for tests and dumps.
  std::string row_text(int row) const;

 private:
  static int index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  void next_row();

  std::array<Cell, kRows * kCols> cells_{};
  CursorState cursor_{};
  int fg_ = 7, bg_ = 0, border_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace pt
