// PTSHEET's screens and the loop that runs them.
#pragma once

#include <string>

#include "sheet/screens/sheet_state.h"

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

void StartupSettings(SheetProgram& p);
// The restart point: colours, clear screen, title screen.
SheetState TitleStart(SheetProgram& p);
// The retry point: "PRESS RETURN TO START", the league prompt and the load.
SheetState LeaguePrompt(SheetProgram& p);
void PauseHandler(SheetProgram& p);
void ContinueHandler(SheetProgram& p);

SheetState MatchSetup(SheetProgram& p);
SheetState ExitMenu(SheetProgram& p);
[[noreturn]] void ProgramEnd(SheetProgram& p);
void ShowNoSuchTeam(SheetProgram& p);

}  // namespace pt::sheet
