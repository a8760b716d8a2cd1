// The start of every league: the title screen, then "PRESS RETURN TO START",
// the league name and the load.
#pragma once

#include "sheet/screens/sheet_state.h"

namespace pt::sheet {

// The restart point: colours, clear screen, title screen.
SheetState TitleStart(SheetProgram& p);
// The retry point: "PRESS RETURN TO START", the league prompt and the load.
SheetState LeaguePrompt(SheetProgram& p);

}  // namespace pt::sheet
