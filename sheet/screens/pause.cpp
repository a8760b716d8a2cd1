// F1 holds the sheet output, F2 lets it go on. Both run as key-trap handlers
// between two steps of the output; ContinueHandler runs nested inside the
// waiting PauseHandler.
#include "sheet/screens/pause.h"

namespace pt::sheet {

void PauseHandler(SheetProgram& p) {
  Console& con = p.Dialogs.Console;
  // The pause shows nothing of its own: a hold's hint stays where it is, and
  // the hold ends with the pause once F2 has ended it.
  con.key_trap_off(kPauseKey);
  con.key_trap_on(kContinueKey);
  p.PauseReleased = false;
  // Only F2 ends the wait: check_traps dispatches it and reads no other key.
  while (!p.PauseReleased) con.check_traps();
  ++p.PausesTaken;
}

void ContinueHandler(SheetProgram& p) {
  Console& con = p.Dialogs.Console;
  con.key_trap_on(kPauseKey);
  con.key_trap_off(kContinueKey);
  p.PauseReleased = true;
}

}  // namespace pt::sheet
