// PTSHEET's failable steps: the league load's (sheet/core/locations.h), then
// the print menu's and the output run's steps on channel 1. Each has a fixed
// number, shown in the composed error message, so that a reported number
// leads to one step; docs/locations.md lists them for readers.
#pragma once

#include "sheet/core/locations.h"
#include "toolkit/text/location.h"

namespace pt::sheet {

// X(name, number, what the step does)
#define PT_SHEET_CHANNEL_LOCATIONS(X)                                  \
  X(SetupClose, 120, "print menu: close channel 1 at the reset")       \
  X(OutputOpen, 121, "open the printer, the .CAP file or the screen")  \
  X(SheetHeading, 130, "write the heading of the run")                 \
  X(SheetLaneLine, 131, "write the lane and date line")                \
  X(SheetTopBorder, 132, "write the top border of a sheet")            \
  X(SheetTeamRow, 133, "write the team row")                           \
  X(SheetColumnHeads, 134, "write the rule and the column heads")      \
  X(SheetBowlerRule, 135, "write the rule between two bowler rows")    \
  X(SheetBowlerRow, 136, "write a bowler row")                         \
  X(SheetFoot, 137, "write the foot of the box")                       \
  X(SheetSignature, 138, "write the games box and the signature line") \
  X(SheetFormFeed, 139, "write the form feed that ejects the page")    \
  X(SheetClose, 140, "close channel 1 at the end of the run")

#define PT_SHEET_LOCATIONS(X) PT_SHEET_LOAD_LOCATIONS(X) PT_SHEET_CHANNEL_LOCATIONS(X)

PT_DEFINE_LOCATIONS(PT_SHEET_LOCATIONS, "PTSHEET");

#undef PT_SHEET_LOCATIONS
#undef PT_SHEET_CHANNEL_LOCATIONS

}  // namespace pt::sheet
