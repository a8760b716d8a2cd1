#include "toolkit/dialogs/highlight_menu.h"

#include <string>

#include "toolkit/console/colors.h"
#include "toolkit/console/keys.h"
#include "toolkit/text/numbers.h"

namespace pt {

namespace {
// The rows of both programs' menus, beside the bar.
constexpr int kMenuFg = color::kWhite, kMenuBg = color::kBlue;

// Which way a key moves the bar: "+" and the Down arrow one row down, "-" and
// the Up arrow one row up (the arrows also come from the keypad).
enum class BarMove { None, Up, Down };

BarMove BarMoveFor(const std::string& key) {
  if (key == "-" || key == keys::extended(keys::Up)) return BarMove::Up;
  if (key == "+" || key == keys::extended(keys::Down)) return BarMove::Down;
  return BarMove::None;
}

// The bar from its item to the item `to`, the cursor following it.
void MoveBar(DialogState& tk, int MenuWidth, int top_row, int to) {
  ToggleHighlight(tk, MenuWidth);
  tk.Console.move_cursor(top_row + to, tk.Console.cursor_column());
  ToggleHighlight(tk, MenuWidth);
}
}  // namespace

void ToggleHighlight(DialogState& tk, int MenuWidth) {
  Console& con = tk.Console;
  const int col = con.cursor_column();
  const int row = con.cursor_row();
  // Only the first cell decides which way the row goes.
  const bool highlighted = con.read_cell_attr(row, col) == color::kHighlightAttr;
  const int fg = highlighted ? kMenuFg : color::kHighlightFg;
  const int bg = highlighted ? kMenuBg : color::kHighlightBg;
  for (int i = 0; i < MenuWidth; ++i) {
    const char ch = static_cast<char>(con.read_cell_char(row, col + i));
    con.set_colors(fg, bg);
    con.write_text(std::string_view(&ch, 1));
  }
  con.move_cursor(row, col, 0);
  con.set_colors(kMenuFg, kMenuBg);
}

MenuAnswer HighlightMenu(DialogState& tk, const MenuSettings& settings) {
  Console& con = tk.Console;
  const int top_row = con.cursor_row() - settings.MenuChoice;
  MenuAnswer answer{settings.MenuChoice, false};
  int& choice = answer.MenuChoice;
  ToggleHighlight(tk, settings.MenuWidth);
  for (;;) {
    std::string key;
    do {
      key = con.poll_key();
    } while (key.empty());

    if (key == keys::kEnter) return answer;
    if (key == keys::kEsc) {
      answer.MenuEscaped = true;
      return answer;
    }
    if (const BarMove move = BarMoveFor(key); move != BarMove::None) {
      const bool up = move == BarMove::Up;
      if (up && choice == 0) continue;
      if (!up && choice + 1 > settings.MenuLastChoice) continue;
      choice += up ? -1 : 1;
      MoveBar(tk, settings.MenuWidth, top_row, choice);
      continue;
    }
    // Digits pick an item, but only while the bar is on the first one.
    if (!settings.MenuNumbered || choice != 0) continue;
    const int value = to_integer(text_number(key));
    if (value == 0 || value > settings.MenuLastChoice + 1) continue;
    choice = value - 1;
    MoveBar(tk, settings.MenuWidth, top_row, choice);
    return answer;
  }
}

}  // namespace pt
