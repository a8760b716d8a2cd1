// The output run: the heading and the captain sheets of the match's teams on
// channel 1, then FinishOutput, which names the exit menu as the next screen.
#pragma once

#include "sheet/sheet_state.h"

namespace pt::sheet {

SheetState WriteMatchSheets(SheetProgram& p);
void WriteCaptainSheet(SheetProgram& p, int k);
SheetState FinishOutput(SheetProgram& p);

}  // namespace pt::sheet
