// PTSHEET from its first step to its last: the error trap in place, the
// start-up settings, then one loop of screens that ends only in ProgramEnd.
#include "sheet/screens/program_flow.h"

#include "sheet/screens/exit_menu.h"
#include "sheet/screens/match_setup.h"
#include "sheet/screens/pause.h"
#include "sheet/screens/sheet_output.h"
#include "sheet/screens/start_sequence.h"
#include "toolkit/console/state_loop.h"
#include "toolkit/dialogs/error_trap.h"
#include "toolkit/dialogs/startup.h"

namespace pt::sheet {

TrapMode TrapModeOf(SheetState state) {
  // A failure anywhere in the output run, its close included, leaves the
  // half-written channel to the print menu's reset.
  return state == SheetState::WriteSheets ? TrapMode::ReportAndGoBack : TrapMode::ReportAndEnd;
}

void RunSheetProgram(Console& con) {
  SheetProgram p(con);
  RunSheetProgram(p);
}

void RunSheetProgram(Console& con, std::string& note_after_screen) {
  SheetProgram p(con);
  try {
    RunSheetProgram(p);
  } catch (const ProgramEnded&) {
    note_after_screen = p.FailedLoadNote;
    throw;
  }
}

void RunSheetProgram(SheetProgram& p) {
  Console& con = p.Dialogs.Console;
  ErrorTrap trap(p.Dialogs, static_cast<int>(SheetState::MatchSetup),
                 static_cast<int>(SheetState::ProgramEnd));
  const InstalledTrap installed(con, trap);
  StartupSettings(p);
  run_states(SheetState::Restart, [&p](SheetState s) { return RunScreen(p, s); });
}

SheetState RunScreen(SheetProgram& p, SheetState state) {
  const TrapModeScope mode(p.Dialogs, TrapModeOf(state));
  switch (state) {
    case SheetState::Restart:
      return TitleStart(p);
    case SheetState::RetryPoint:
      return LeaguePrompt(p);
    case SheetState::MatchSetup:
      return MatchSetup(p);
    case SheetState::WriteSheets:
      return WriteMatchSheets(p);
    case SheetState::ExitMenu:
      return ExitMenu(p);
    case SheetState::ProgramEnd:
      ProgramEnd(p);
  }
  ProgramEnd(p);  // no other state exists
}

void StartupSettings(SheetProgram& p) {
  Console& con = p.Dialogs.Console;
  con.hide_key_labels();
  con.arm_key_trap(kPauseKey, [&p] { PauseHandler(p); });
  con.arm_key_trap(kContinueKey, [&p] { ContinueHandler(p); });
  ClearFunctionKeys(con);  // every trap, F1 and F2 included, is off afterwards
  p.PauseReleased = false;
  p.Dialogs.VersionText = "Version 1.1";
}

void ProgramEnd(SheetProgram& p) {
  Console& con = p.Dialogs.Console;
  con.clear_screen();
  con.write_line("Captain sheet maker ended.");
  con.end_program();
}

}  // namespace pt::sheet
