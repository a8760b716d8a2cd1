// Every step that can fail has a fixed number, shown in the composed error
// message ("ERROR 62 @ LINE  104"), so that a reported number leads to one
// step. This is the one table of them; docs/locations.md lists it for readers.
#pragma once

#include <span>
#include <string_view>

namespace pt {

// X(name, number, program, what the step does)
#define PT_LOCATIONS(X)                                                             \
  X(None, 0, "both", "no step recorded yet")                                        \
  X(LeagueOpen, 100, "PTSHEET", "open the league file (.LDA) for input")            \
  X(LeagueTitle, 101, "PTSHEET", "read the league title")                           \
  X(LeagueTeamCount, 102, "PTSHEET", "read the number of teams")                    \
  X(LeagueBowlersPerTeam, 103, "PTSHEET", "read the bowler records per team")       \
  X(LeagueTeamItem, 104, "PTSHEET", "read one team item")                           \
  X(LeagueClose, 105, "PTSHEET", "close the league file")                           \
  X(BowlerOpen, 110, "PTSHEET", "open the bowler file (.BDA) for input")            \
  X(BowlerItem, 111, "PTSHEET", "read one bowler item")                             \
  X(BowlerClose, 112, "PTSHEET", "close the bowler file")                           \
  X(SetupClose, 120, "PTSHEET", "print menu: close channel 1 at the reset")         \
  X(OutputOpen, 121, "PTSHEET", "open the printer, the .CAP file or the screen")    \
  X(SheetHeading, 130, "PTSHEET", "write the heading of the run")                   \
  X(SheetLaneLine, 131, "PTSHEET", "write the lane and date line")                  \
  X(SheetTopBorder, 132, "PTSHEET", "write the top border of a sheet")              \
  X(SheetTeamRow, 133, "PTSHEET", "write the team row")                             \
  X(SheetColumnHeads, 134, "PTSHEET", "write the rule and the column heads")        \
  X(SheetBowlerRule, 135, "PTSHEET", "write the rule between two bowler rows")      \
  X(SheetBowlerRow, 136, "PTSHEET", "write a bowler row")                           \
  X(SheetFoot, 137, "PTSHEET", "write the foot of the box")                         \
  X(SheetSignature, 138, "PTSHEET", "write the games box and the signature line")   \
  X(SheetFormFeed, 139, "PTSHEET", "write the form feed that ejects the page")      \
  X(SheetClose, 140, "PTSHEET", "close channel 1 at the end of the run")            \
  X(ProgramCheckOpen, 200, "PTLAUNCH", "open the chosen program's file (check)")    \
  X(ProgramCheckClose, 201, "PTLAUNCH", "close the program's file after the check") \
  X(ProgramRun, 202, "PTLAUNCH", "run the chosen program")

// One enumerator for each row of the table, its value being the row's number. The compiler accepts
// two enumerators with the same value, so a duplicate number goes unnoticed here; keep the numbers
// distinct. A row added after the last one needs a backslash on the row before it.
enum class Loc : int {
// The macro must take all four arguments of a row, though it uses two: the LeagueTeamItem row
// becomes LeagueTeamItem = 104.
#define PT_LOC_ENUM(name, number, program, what) name = number,
  PT_LOCATIONS(PT_LOC_ENUM)
#undef PT_LOC_ENUM
};

// A table row as data. Both loc and number come from the same row, so number equals
// location_number(loc). The views point at string literals, which last as long as the program.
struct LocationInfo {
  Loc loc;
  int number;
  std::string_view program;
  std::string_view what;
};

// The entries stand in table order and are not indexed by number: LeagueOpen is number 100 but
// sits at index 1. Find an entry by comparing loc or number.
inline constexpr LocationInfo kLocations[] = {
#define PT_LOC_INFO(name, number, program, what) {Loc::name, number, program, what},
    PT_LOCATIONS(PT_LOC_INFO)
#undef PT_LOC_INFO
};

// The enumerator already carries its number, so no search is needed: Loc::SheetClose gives 140.
inline constexpr int location_number(Loc loc) { return static_cast<int>(loc); }

}  // namespace pt
