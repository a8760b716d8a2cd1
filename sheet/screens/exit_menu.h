// "EXIT PROGRAM": resume, restart or end.
#pragma once

#include "sheet/screens/sheet_state.h"

namespace pt::sheet {

SheetState ExitMenu(SheetProgram& p);

}  // namespace pt::sheet
