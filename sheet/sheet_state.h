// Everything PTSHEET keeps while it runs: the toolkit's dialog variables, the
// loaded league, the answers of the match setup, the roster's working values
// and the pause flag. One object per program run; the screens read and set it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "sheet/core/locations.h"
#include "sheet/league_tables.h"
#include "toolkit/dialogs.h"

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

struct SheetProgram {
  explicit SheetProgram(Console& console) : tk(console, kPromptTopRow, false) {}

  Toolkit tk;
  int PauseReleased = FALSE;

  // The loaded league. The tables grow with what the files hold; rows beyond
  // the current counts may hold an earlier league's cells and are never read.
  std::string LeagueName;
  std::string LeagueTitle;
  float TeamCount = 0;
  float BowlersPerTeam = 0;
  TeamTable Teams;
  BowlerTable Bowlers;

  // TeamCount x BowlersPerTeam in single precision, to the nearest whole number.
  int BowlerCount() const;

  // Answers of the match setup; entries 1 and 2 are used, 0 is unused.
  int OutputDevice = 0;
  std::string OutputName;
  std::array<std::string, 3> MatchTeam;
  std::array<std::string, 3> MatchLane;
  std::string RoundAverages = "N";
  std::string SortByAverage = "Y";
  std::string EjectPage = "Y";
  int TeamFound = FALSE;

  // The roster's working values.
  std::string SheetTeam;
  std::size_t NextBowler = 0;
  std::string AverageText;
  float AverageValue = 0;

  // The output run.
  int FirstTeam = 1;
  int LastTeam = 2;
  int DatePending = FALSE;
  int FirstBowlerRow = FALSE;
};

}  // namespace pt::sheet
