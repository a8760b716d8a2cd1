// The end of the match setup: the name of the output, opening channel 1 on
// it, and the way back when the open fails.
#pragma once

#include "sheet/screens/sheet_state.h"

namespace pt::sheet {

enum class Opening {
  Opened,       // channel 1 open, F1 on: the output run (WriteSheets) can start
  DeviceAgain,  // the printer could not be opened: the device choice again, answers kept
  Reset,        // an empty sheet name or a failed screen open: the whole setup again
};

// Opens the chosen device; a file asks "SHEET NAME:" first.
Opening OpenOutput(SheetProgram& p);

}  // namespace pt::sheet
