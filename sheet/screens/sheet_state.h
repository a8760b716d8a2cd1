// Everything PTSHEET keeps while it runs: the toolkit's dialog context, the
// pause's state, the loaded league and its settings, the output chosen and
// the match being set up. One object per program run; the screens read and
// set it.
#pragma once

#include <optional>
#include <string>

#include "sheet/core/league.h"
#include "sheet/core/league_settings.h"
#include "sheet/core/match_request.h"
#include "sheet/core/team_index.h"
#include "sheet/screens/locations.h"
#include "sheet/screens/output_choices.h"
#include "toolkit/dialogs/dialog_state.h"

namespace pt::sheet {

// The screens of the program; each runs and names the one it enters.
enum class SheetState : int {
  Restart,      // colours, clear screen, title screen, then RetryPoint
  RetryPoint,   // "PRESS RETURN TO START", the league prompt and the load
  MatchSetup,   // the print menu, from its reset
  WriteSheets,  // the output run, entered by the match setup once the channel is open
  ExitMenu,     // "EXIT PROGRAM" and the exit confirmation
  ProgramEnd,   // clear, notice, end
};

inline constexpr int kPromptTopRow = 21;

// The key traps of the pause: F1 holds the sheet output, F2 lets it go on.
inline constexpr int kPauseKey = 1;
inline constexpr int kContinueKey = 2;

// Where the screen run's hold shows its hint, and the run's colours around it.
struct HoldHint {
  int row;
  int fg, bg;
};

struct SheetProgram {
  explicit SheetProgram(Console& console) : Dialogs(console, kPromptTopRow, false) {}

  DialogState Dialogs;
  bool PauseReleased = false;
  std::optional<HoldHint> ShownHoldHint;  // while the screen run's hold shows its hint
  int PausesTaken = 0;                    // F1 pauses so far; one ends a hold it began in

  // The name last typed at the league prompt, and its league once it has
  // loaded: each load empties the league first, so a failed one leaves none.
  std::string LeagueName;
  League LoadedLeague;
  TeamIndex LoadedTeams;  // the loaded league's teams, found by name
  // The league's settings file (NAME.toml), read before the two files (its
  // encoding may decide how they read) and kept once they have loaded: its
  // handicap rule goes on every match's sheets, its paper and copies with
  // each print job, its pages into the PDF.
  LeagueSettings LeagueRules;
  // Why the last load failed, for the terminal once the screen is put back;
  // empty after a load that succeeded.
  std::string FailedLoadNote;
  // What the league loaded with but may not mean (an average with a decimal
  // comma), for the row under the print menu's box; empty for none.
  std::string LoadWarning;

  // The print menu's answers, reset at every entry to it.
  const OutputChoice* ChosenOutput = nullptr;
  std::string OutputName;  // what channel 1 is open on
  MatchRequest Match;
  // What the last output run did, as its channel's close said it (UTF-8:
  // "WROTE MATCH1.CAP", "PRINTED ON LANES (JOB 12)"), for the exit menu's
  // reason row; "" once shown.
  std::string OutputDone;
};

}  // namespace pt::sheet
