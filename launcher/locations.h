// PTLAUNCH's failable steps. Each has a fixed number, shown in the composed
// error message, so that a reported number leads to one step; docs/locations.md
// lists them for readers.
#pragma once

#include "toolkit/text/location.h"

namespace pt::launcher {

// X(name, number, what the step does)
#define PT_LAUNCHER_LOCATIONS(X)                                        \
  X(ProgramCheckOpen, 200, "open the chosen program's file (check)")    \
  X(ProgramCheckClose, 201, "close the program's file after the check") \
  X(ProgramRun, 202, "run the chosen program")

PT_DEFINE_LOCATIONS(PT_LAUNCHER_LOCATIONS, "PTLAUNCH");

#undef PT_LAUNCHER_LOCATIONS

}  // namespace pt::launcher
