#include "sheet/screens/screen_hold.h"

#include "toolkit/console/colors.h"
#include "toolkit/console/keys.h"

namespace pt::sheet {

void HoldScreen(SheetProgram& p) {
  Console& con = p.Dialogs.Console;
  const HoldHint hint{con.cursor_row(), con.grid().foreground(), con.grid().background()};
  con.set_colors(color::kBrightWhite, color::kBlack);
  con.write_text(kHoldHint);
  p.ShownHoldHint = hint;
  con.set_colors(hint.fg, hint.bg);
  // F1 stays on: a pause begun here ends the hold too, once F2 has ended it.
  const int pauses = p.PausesTaken;
  for (;;) {
    const std::string key = con.poll_key();
    if (p.PausesTaken != pauses || key == keys::kEnter || key == keys::function_key(kContinueKey))
      break;
  }
  ClearHoldHint(p);
}

// The hint counts as shown until it is gone.
void ClearHoldHint(SheetProgram& p) {
  if (!p.ShownHoldHint) return;
  Console& con = p.Dialogs.Console;
  const HoldHint hint = *p.ShownHoldHint;
  con.set_colors(hint.fg, hint.bg);
  con.move_cursor(hint.row, 1);
  con.write_spaces(static_cast<int>(kHoldHint.size()));
  con.move_cursor(hint.row, 1);
  p.ShownHoldHint.reset();
}

}  // namespace pt::sheet
