// The print menu: the output device, the teams, the lane and the options,
// then the open of the output.
#pragma once

#include "sheet/screens/sheet_state.h"

namespace pt::sheet {

SheetState MatchSetup(SheetProgram& p);
// "NO SUCH TEAM! - PRESS RETURN", then RETURN awaited.
void ShowNoSuchTeam(SheetProgram& p);

}  // namespace pt::sheet
