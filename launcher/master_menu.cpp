/*
 * Paints the menu screen on the console held by DialogState. DrawMasterMenu clears the screen, so
 * it has to run before ShowMenuHelp, or the help would be wiped. Neither reads a key: the caller
 * runs the bar over the drawn rows.
 */
#include "launcher/master_menu.h"

#include <string>

#include "launcher/program_table.h"
#include "toolkit/console/colors.h"
#include "toolkit/text/cp437.h"

namespace pt::launcher {

namespace {
constexpr auto kBoxTop = "╔════════════════════════════════╗"_cp;
constexpr auto kBoxDivider = "╠════════════════════════════════╣"_cp;
constexpr auto kBoxBottom = "╚════════════════════════════════╝"_cp;
constexpr auto kBoxTitle = "║     PINTALLY MASTER MENU       ║"_cp;
constexpr auto kVersionLeft = "║           "_cp;
constexpr auto kVersionRight = "          ║"_cp;
}  // namespace

void DrawMasterMenu(DialogState& tk) {
  Console& con = tk.Console;
  con.set_colors(color::kWhite, color::kBlack, color::kCyan);
  con.clear_screen();

  con.set_colors(color::kRed, color::kCyan);
  con.write_text(std::string(35, ' ') + "MAIN MENU");
  con.write_line(std::string(36, ' '));

  con.set_colors(color::kWhite, color::kBlue);
  con.move_cursor(3, 35);
  // Kept in a named string because rows holds only views. The box edge lines up for an
  // 11-character version: 12 + 11 + 11 = 34 columns.
  const std::string version_row = kVersionLeft.str() + tk.VersionText + kVersionRight.str();
  // With the top on row 3, the first program lands on row 7, kMenuTopRow. The programs keep the
  // order of kPrograms, which the bar's answer indexes.
  const std::string_view rows[] = {
      kBoxTop,
      kBoxTitle,
      version_row,
      kBoxDivider,
      kPrograms[0].menu_row,
      kPrograms[1].menu_row,
      kPrograms[2].menu_row,
      kPrograms[3].menu_row,
      kBoxBottom,
  };
  for (std::string_view row : rows) {
    con.move_cursor(std::nullopt, 24);
    con.write_line(row);
  }
}

void ShowMenuHelp(DialogState& tk) {
  Console& con = tk.Console;
  con.move_cursor(22, 1);
  con.set_colors(color::kWhite, color::kBlack);
  // No line ends: the blanks wrap into the next rows and row 24 never scrolls.
  const std::string blanks(78, ' ');
  // On 80 columns the 234 blanks cover rows 22 and 23 and 74 columns of row 24.
  for (int i = 0; i < 3; ++i) con.write_text(blanks);

  con.move_cursor(23, 25);
  con.set_colors(color::kBrightWhite, color::kBlack);
  con.write_line("USE   +/-   KEYS TO MOVE CURSOR");
  con.tab_to(22);
  con.write_text("PRESS 'ENTER' TO SELECT, 'ESC' TO EXIT");
}

}  // namespace pt::launcher
