// A bowler's handicap for one game under the league's rule, and the rule as
// the sheet and the check name it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sheet/core/league_settings.h"

namespace pt::sheet {

// The handicap for the average's text as the bowler file holds it; none for
// an empty average, one that is not a number, or 0 (a new bowler's handicap
// is the captain's to write).
std::optional<int> HandicapFor(const HandicapRule& rule, std::string_view average_text);
// The same for the average's value as text_number reads it.
std::optional<int> HandicapFor(const HandicapRule& rule, float average);

// The rule on a sheet's lane line: "HANDICAP: 90% OF 220" or
// "HANDICAP: 90% OF 220, MAX 60".
std::string RuleOnSheet(const HandicapRule& rule);

// The rule in the check's report: "handicap 90% of 220, maximum 60".
std::string RuleInWords(const HandicapRule& rule);

}  // namespace pt::sheet
