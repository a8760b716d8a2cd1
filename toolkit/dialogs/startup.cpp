/*
 * Prepares the console and paints the opening screen, then holds the program until ENTER.
 * TitleScreen mixes fixed positions with text that runs on from the cursor, so its drawing steps
 * depend on their order. The wait goes through the prompt box, which blanks its own rows first.
 */
#include "toolkit/dialogs/startup.h"

#include <array>

#include "toolkit/console/colors.h"
#include "toolkit/dialogs/prompt_box.h"

namespace pt {

namespace {
constexpr std::string_view kCreditsLeadIn = "Written by: ";  // 12 characters
constexpr std::array<std::string_view, 4> kCredits = {
    "the league office team",
    "for the secretaries of",
    "bowling leagues everywhere",
    "Free to copy and share",
};
}  // namespace

void ClearFunctionKeys(Console& con) {
  for (int key = 1; key <= 10; ++key) {
    con.set_key_label(key, "");
    con.key_trap_off(key);
  }
}

void ResetScreen(DialogState& tk) {
  tk.Console.set_colors(color::kWhite, color::kBlack, color::kDarkGrey);
  tk.Console.move_cursor(std::nullopt, std::nullopt, 0);
  tk.Console.clear_screen();
}

void TitleScreen(DialogState& tk, const TitleLines& lines) {
  Console& con = tk.Console;
  con.set_colors(color::kBrightWhite, color::kBlack);
  con.move_cursor(8, 35);
  con.write_line(lines.title);
  if (!lines.subtitle.empty()) {
    con.move_cursor(9, 32);
    con.write_line(lines.subtitle);
  }

  con.set_colors(color::kWhite, color::kBlack);
  con.move_cursor(2, 1);
  // The pin: a white block six columns wide on rows 2-14, with a red band on row 8.
  for (int row = 2; row <= 14; ++row) {
    con.set_colors(color::kBlack, row == 8 ? color::kRed : color::kWhite);
    con.move_cursor(std::nullopt, 3);
    con.tab_to(3);
    con.write_text("      ");
    if (row != 14) con.end_line();
  }

  // The last pin row has no line end, so the cursor is still on row 14, at column 3 + 6 = 9, and
  // 27 blanks bring it to 36. The colours change first, or the blanks would widen the white pin.
  con.set_colors(color::kWhite, color::kBlack);
  con.write_spaces(27);
  con.write_line(tk.VersionText);  // starts at row 14, column 36
  con.end_line();

  // The lead-in fills columns 23 to 34, so the first credit starts at 35, where the loop places
  // the others.
  con.tab_to(23);
  con.write_text(kCreditsLeadIn);
  con.set_colors(color::kGreen, color::kBlack);
  con.write_line(kCredits[0]);
  for (std::size_t i = 1; i < kCredits.size(); ++i) {
    con.tab_to(35);
    con.write_line(kCredits[i]);
  }
}

void PressReturnToStart(DialogState& tk) {
  ShowMessage(tk, "PRESS RETURN TO START");
  WaitForReturn(tk);
}

}  // namespace pt
