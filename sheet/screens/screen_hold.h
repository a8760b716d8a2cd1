// The screen output's hold: while sheets are written to the screen, the run
// stands still each time it has filled the screen, and once more before the
// final clear, so the operator can read it. A short hint on the free row
// under the last line says how to go on; RETURN or F2 does. F1 there pauses
// as it does anywhere in the run (the hint stays), and F2 then lets it go on.
#pragma once

#include "sheet/screens/sheet_state.h"

namespace pt::sheet {

// Lines of the run that fill the screen: the rows that scroll less the one
// the hint takes.
inline constexpr int kLinesPerScreen = kTextRows - 1;

inline constexpr std::string_view kHoldHint = "PRESS RETURN TO CONTINUE";

// Holds the run: shows the hint at the cursor's row, waits, takes it away.
void HoldScreen(SheetProgram& p);

// Takes the hint away if it is shown, the cursor and colours as before it.
void ClearHoldHint(SheetProgram& p);

}  // namespace pt::sheet
