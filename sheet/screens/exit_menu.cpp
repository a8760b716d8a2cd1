// "EXIT PROGRAM": resume the match setup, restart with another league, or
// end after "ARE YOU SURE ? (Y/N):".
#include "sheet/screens/exit_menu.h"

#include <string>
#include <utility>

#include "sheet/screens/menu_screen.h"
#include "toolkit/console/colors.h"
#include "toolkit/dialogs/error_trap.h"
#include "toolkit/dialogs/prompt_box.h"
#include "toolkit/dialogs/reason_rows.h"

namespace pt::sheet {

namespace {
enum class ExitChoice { Resume, Restart, Exit };  // in menu order
constexpr std::string_view kChoices[] = {" 1)    RESUME       ", " 2)    RESTART      ",
                                         " 3)     EXIT        "};

// Anything but "Y" in the field, whether ENTER or ESC ended it, keeps the
// program running; the box is blanked and the menu drawn afresh.
SheetState ConfirmExit(DialogState& tk) {
  if (AskErrorQuestion(tk, "ARE YOU SURE ? (Y/N):", 1, InputMode::YesNo).FieldText == "Y")
    return SheetState::ProgramEnd;
  ShowMessage(tk, "");
  return SheetState::ExitMenu;
}
}  // namespace

SheetState ExitMenu(SheetProgram& p) {
  DialogState& tk = p.Dialogs;
  Console& con = tk.Console;
  con.clear_screen();
  DrawTitleBar(con, 33, "EXIT PROGRAM", 35);

  con.set_colors(color::kWhite, color::kBlue, color::kCyan);
  con.move_cursor(3, 30);
  DrawMenuBox(tk, kChoices);
  con.set_colors(color::kWhite, color::kBlack);
  const std::string blank_row(78, ' ');
  for (int row = 11; row <= 16; ++row) con.write_line(blank_row);
  // What the output run did, once: the next screen clears it.
  ShowUtf8Reason(tk, std::exchange(p.OutputDone, std::string()));

  switch (static_cast<ExitChoice>(RunChoiceMenu(tk, static_cast<int>(std::size(kChoices))))) {
    case ExitChoice::Resume:
      return SheetState::MatchSetup;
    case ExitChoice::Restart:
      return SheetState::Restart;
    case ExitChoice::Exit:
    default:
      return ConfirmExit(tk);
  }
}

}  // namespace pt::sheet
