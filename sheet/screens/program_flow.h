// PTSHEET from its first step to its last: the loop that runs its screens.
#pragma once

#include <string>

#include "sheet/screens/sheet_state.h"
#include "toolkit/dialogs/error_trap.h"

namespace pt::sheet {

// The whole program on a console: the error trap, StartupSettings, and the
// loop of screens until ProgramEnd ends it (end_program throws ProgramEnded).
[[noreturn]] void RunSheetProgram(Console& con);
// The same, leaving in note_after_screen what the program has to tell the
// terminal once its screen is put back (why the last league load failed).
[[noreturn]] void RunSheetProgram(Console& con, std::string& note_after_screen);
// The same on a program whose variables the caller keeps (the tests read them).
[[noreturn]] void RunSheetProgram(SheetProgram& p);

// One screen: runs it in its trap mode and returns the screen it enters.
SheetState RunScreen(SheetProgram& p, SheetState state);
// The trap mode a screen runs in: the output run goes back to the print
// menu after a failure, every other screen ends. The output open records
// its failures in a scope of its own inside it.
TrapMode TrapModeOf(SheetState state);

// The function keys' traps armed and off, the version text set.
void StartupSettings(SheetProgram& p);
// Clear, the notice, the end of the program.
[[noreturn]] void ProgramEnd(SheetProgram& p);

}  // namespace pt::sheet
