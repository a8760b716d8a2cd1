#include "sheet/screens/screen_hold.h"

#include "toolkit/console/colors.h"
#include "toolkit/console/keys.h"

namespace pt::sheet {

void HoldScreen(SheetProgram& p) {
  Console& con = p.tk.con;
  const HoldHint hint{con.cursor_row(), con.grid().foreground(), con.grid().background()};
  con.set_colors(color::kBrightWhite, color::kBlack);
  con.write_text(kHoldHint);
  p.hold_hint = hint;
  con.set_colors(hint.fg, hint.bg);
  // F1 stays on: a pause begun here ends the hold too, once F2 has ended it.
  const int pauses = p.pauses_taken;
  for (;;) {
    const std::string key = con.poll_key();
    if (p.pauses_taken != pauses || key == keys::kEnter || key == keys::function_key(kContinueKey))
      break;
  }
  ClearHoldHint(p);
}

// The hint counts as shown until it is gone: an F1 read during these steps
// pauses, and its pause takes the hint away first.
void ClearHoldHint(SheetProgram& p) {
  if (!p.hold_hint) return;
  Console& con = p.tk.con;
  const HoldHint hint = *p.hold_hint;
  con.set_colors(hint.fg, hint.bg);
  con.move_cursor(hint.row, 1);
  con.write_spaces(static_cast<int>(kHoldHint.size()));
  con.move_cursor(hint.row, 1);
  p.hold_hint.reset();
}

}  // namespace pt::sheet
