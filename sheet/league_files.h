// Reading a league: the league file (name + ".LDA") and the bowler file
// (name + ".BDA"), item by item through channel 1. Failures are recorded in
// ErrorCode (TrapMode::Record while a reader runs); both readers close the
// channel on every way out.
#pragma once

#include "sheet/sheet_state.h"

namespace pt::sheet {

void ReadLeagueFile(SheetProgram& p);
void ReadBowlerFile(SheetProgram& p);

}  // namespace pt::sheet
