// The output run: the heading and the captain sheets of the match on
// channel 1, then FinishOutput, which names the exit menu as the next screen
// and keeps what the close did (OutputDone) for it to show.
#pragma once

#include "sheet/screens/sheet_state.h"

namespace pt::sheet {

SheetState WriteMatchSheets(SheetProgram& p);
SheetState FinishOutput(SheetProgram& p);

}  // namespace pt::sheet
