// The bounds a settings file keeps before the TOML parser reads it: a key of
// few dotted parts and lists and tables nested only a few deep. The parser
// walks both by recursion, so a file far outside them (a key of 50 000
// parts) would run it out of stack; no league's settings come near them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "sheet/core/league_settings.h"

namespace pt::sheet {

// The most parts of a key ("handicap.percent" has two, a table heading's as
// many as its name) and the most lists and inline tables open in one another.
inline constexpr std::size_t kMostKeyParts = 32;
inline constexpr std::size_t kDeepestNesting = 32;

// The first place where text leaves the bounds, as an error of file_name
// naming its line; nothing when it keeps them. Text that is not TOML at all
// is left for the parser to name.
std::optional<SettingsError> SettingsOutOfBounds(std::string_view text,
                                                 const std::string& file_name);

}  // namespace pt::sheet
