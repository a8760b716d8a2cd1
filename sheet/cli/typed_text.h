// Text as the command line or a schedule gives it, for the league's CP437:
// typed in the user's UTF-8, or in CP437 already.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pt::sheet {

// The text in CP437: UTF-8 with a character above ASCII converted, any other
// text taken as CP437 already; none when a character has no CP437 byte, and
// then lacking holds that character as typed.
std::optional<std::string> TypedInCp437(std::string_view typed, std::string& lacking);

// The same for finding a name whatever its case: a capital CP437 lacks but
// whose small form it has (Ê) becomes that small form (ê); none when another
// character has no CP437 byte.
std::optional<std::string> TypedForFolding(std::string_view typed);

// A night's date as typed, in CP437 (at most kLongestDate characters, none of
// them a control character); or, in date_error, what is wrong with it.
struct TypedDate {
  std::string date;
  std::string date_error;  // "is longer than 10 characters", ...; "" when taken
};
TypedDate DateOf(std::string_view typed);

}  // namespace pt::sheet
