/*
 * Draws a menu's title bar and framed box, then runs the highlight bar over the choices. The box
 * grows down from the cursor's row but the bar starts at a fixed position, so the caller must put
 * the cursor on row 3 before drawing.
 */
#include "sheet/screens/menu_screen.h"

#include <string>
#include <vector>

#include "toolkit/console/colors.h"
#include "toolkit/dialogs/highlight_menu.h"
#include "toolkit/text/box_chars.h"

namespace pt::sheet {

namespace {
constexpr int kBoxLeftColumn = 29;
constexpr int kBoxInnerWidth = 20;

std::string Rule(std::string_view left, std::string_view right) {
  std::string line(left);
  for (int i = 0; i < kBoxInnerWidth; ++i) line += BoxHorizontal;
  line += right;
  return line;
}

// Neither pads nor cuts: a text that is not 20 columns wide puts the right border out of line.
std::string Framed(std::string_view inner) {
  return std::string(BoxVertical) + std::string(inner) + std::string(BoxVertical);
}

// The last three characters of the version text ("1.1" of "Version 1.1").
std::string_view VersionDigits(std::string_view version) {
  return version.size() > 3 ? version.substr(version.size() - 3) : version;
}
}  // namespace

void DrawTitleBar(Console& con, int blanks_before, std::string_view title, int blanks_after) {
  con.set_colors(color::kRed, color::kCyan);
  con.write_text(std::string(static_cast<std::size_t>(blanks_before), ' ') + std::string(title));
  con.write_line(std::string(static_cast<std::size_t>(blanks_after), ' '));
}

void DrawMenuBox(DialogState& tk, std::span<const std::string_view> choices) {
  // In the version row, 15 characters, 3 of version and 2 blanks fill the 20 columns.
  std::vector<std::string> rows = {
      Rule(BoxTopLeft, BoxTopRight),
      Framed("      PINTALLY      "),
      Framed(" CAPTAIN SHEET " + std::string(VersionDigits(tk.VersionText)) + "  "),
      Rule(BoxLeftJoin, BoxRightJoin),
  };
  for (std::string_view choice : choices) rows.push_back(Framed(choice));
  rows.push_back(Rule(BoxBottomLeft, BoxBottomRight));
  for (const std::string& row : rows) {
    // Sets the column alone; the row is where the last line end left it.
    tk.Console.move_cursor(std::nullopt, kBoxLeftColumn);
    tk.Console.write_line(row);
  }
}

int RunChoiceMenu(DialogState& tk, int choices) {
  tk.Console.move_cursor(kMenuFirstChoiceRow, kMenuBarColumn);
  // Indexes count from 0: three choices end at 2.
  return HighlightMenu(tk, {.MenuWidth = kBoxInnerWidth,
                            .MenuNumbered = true,
                            .MenuChoice = 0,
                            .MenuLastChoice = choices - 1})
      .MenuChoice;
}

}  // namespace pt::sheet
