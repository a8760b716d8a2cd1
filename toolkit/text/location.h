// A failable step, by the number the composed error message shows ("ERROR 62
// @ LINE  104"). Each program numbers its own steps in an enum of its own
// (sheet/screens/locations.h, launcher/locations.h); the toolkit only carries the
// number, so any program's step converts to a Location.
#pragma once

#include <compare>
#include <string_view>
#include <type_traits>

namespace pt {

struct Location {
  int number = 0;

  constexpr Location() = default;
  template <class Step>
  requires std::is_enum_v<Step>
  constexpr Location(Step step) : number(static_cast<int>(step)) {}  // implicit: a program's step

  // No step recorded yet.
  static const Location None;

  friend constexpr bool operator==(Location, Location) = default;
  friend constexpr auto operator<=>(Location, Location) = default;
};

inline constexpr Location Location::None{};

inline constexpr int location_number(Location loc) { return loc.number; }

// One line of a program's table of its steps, as docs/locations.md lists it.
struct LocationInfo {
  Location loc;
  std::string_view program;
  std::string_view what;
};

}  // namespace pt

// A program's table of its steps, used in the program's namespace: LIST(X)
// names each step as X(name, number, what it does). Makes `enum class Loc`
// (with None, 0) and `kLocations`, the table's lines for program.
#define PT_LOCATION_ENUMERATOR(name, number, what) name = number,
#define PT_LOCATION_INFO(name, number, what) {Loc::name, kLocationsProgram, what},
#define PT_DEFINE_LOCATIONS(LIST, program)                          \
  enum class Loc : int { None = 0, LIST(PT_LOCATION_ENUMERATOR) };  \
  static_assert(::pt::Location(Loc::None) == ::pt::Location::None); \
  inline constexpr std::string_view kLocationsProgram = program;    \
  inline constexpr ::pt::LocationInfo kLocations[] = {LIST(PT_LOCATION_INFO)}
