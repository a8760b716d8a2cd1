// The failable steps of the league load. Each has a fixed number, shown in
// the composed error message, so that a reported number leads to one step.
// They are the first lines of PTSHEET's table of steps
// (sheet/screens/locations.h), which docs/locations.md lists for readers.
#pragma once

#include "toolkit/text/location.h"

namespace pt::sheet {

// X(name, number, what the step does); the program's table takes these too.
#define PT_SHEET_LOAD_LOCATIONS(X)                                 \
  X(LeagueOpen, 100, "open the league file (.LDA) for input")      \
  X(LeagueTitle, 101, "read the league title")                     \
  X(LeagueTeamCount, 102, "read the number of teams")              \
  X(LeagueBowlersPerTeam, 103, "read the bowler records per team") \
  X(LeagueTeamItem, 104, "read one team item")                     \
  X(BowlerOpen, 110, "open the bowler file (.BDA) for input")      \
  X(BowlerItem, 111, "read one bowler item")                       \
  X(SettingsRead, 112, "read the league's settings file (.toml)")

// The step where a load failed; None while nothing failed. Each is the
// program's step (Loc) of the same name and number.
enum class LoadStep : int { None = 0, PT_SHEET_LOAD_LOCATIONS(PT_LOCATION_ENUMERATOR) };

}  // namespace pt::sheet
