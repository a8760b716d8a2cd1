// The highlight-bar menu. It keeps no list of items: the screen is its state,
// and a bar move reads each cell of the row back and writes it in new colours.
#include "dialogs.h"
#include "keys.h"
#include "numbers.h"

namespace pt {

void ToggleHighlight(Toolkit& tk) {
  Console& con = tk.con;
  const int col = con.cursor_column();
  const int row = con.cursor_row();
  // Only the first cell decides which way the row goes.
  const bool highlighted = con.read_cell_attr(row, col) == color::kHighlightAttr;
  const int fg = highlighted ? 7 : 15;
  const int bg = highlighted ? 1 : 4;
  for (int i = 0; i < tk.MenuWidth; ++i) {
    const char ch = static_cast<char>(con.read_cell_char(row, col + i));
    con.set_colors(fg, bg);
    con.write_text(std::string_view(&ch, 1));
  }
  con.move_cursor(row, col, 0);
  con.set_colors(7, 1);
}

void HighlightMenu(Toolkit& tk) {
  Console& con = tk.con;
  tk.MenuTopRow = con.cursor_row();
  tk.FieldEscaped = FALSE;
  ToggleHighlight(tk);
  for (;;) {
    do {
      tk.FieldText = con.poll_key();
    } while (tk.FieldText.empty());

    if (tk.FieldText == keys::kEnter) break;
    if (tk.FieldText == keys::kEsc) {
      tk.FieldEscaped = TRUE;
      return;
    }
    if (tk.FieldText == "+" || tk.FieldText == "-") {
      const bool up = tk.FieldText == "-";
      if (up && tk.MenuChoice == 0) continue;
      if (!up && tk.MenuChoice + 1 > tk.MenuLastChoice) continue;
      tk.MenuChoice += up ? -1 : 1;
      ToggleHighlight(tk);
      con.move_cursor(tk.MenuTopRow + tk.MenuChoice, con.cursor_column());
      ToggleHighlight(tk);
      continue;
    }
    // Digits pick an item, but only while the bar is on the first one.
    if (tk.MenuNumbered == 0 || tk.MenuChoice != 0) continue;
    const int value = to_integer(text_number(tk.FieldText));
    if (value == 0 || value > tk.MenuLastChoice + 1) continue;
    tk.MenuChoice = value - 1;
    ToggleHighlight(tk);
    con.move_cursor(tk.MenuTopRow + tk.MenuChoice, con.cursor_column());
    ToggleHighlight(tk);
    break;
  }
  tk.MenuNumbered = 0;
}

}  // namespace pt
