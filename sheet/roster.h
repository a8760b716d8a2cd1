// Which bowlers stand on a sheet, in which order, and the text of their
// averages.
#pragma once

#include "sheet/sheet_state.h"

namespace pt::sheet {

void ClearTakenMarks(SheetProgram& p);
void SelectNextBowler(SheetProgram& p);
void FormatAverage(SheetProgram& p);

}  // namespace pt::sheet
