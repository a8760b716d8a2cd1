// The pause of the sheet output: the handlers of the F1 and F2 key traps.
#pragma once

#include "sheet/screens/sheet_state.h"

namespace pt::sheet {

// F1: holds the output until F2 lets it go on.
void PauseHandler(SheetProgram& p);
// F2: ends the pause.
void ContinueHandler(SheetProgram& p);

}  // namespace pt::sheet
