#include "sheet/core/handicap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "toolkit/text/numbers.h"

namespace pt::sheet {

namespace {
// Far beyond any average; keeps the arithmetic of a nonsense value in range.
constexpr double kLargestAverage = 1e9;
}  // namespace

std::optional<int> HandicapFor(const HandicapRule& rule, std::string_view average_text) {
  // The number the roster sorts by: empty and not a number read as 0.
  return HandicapFor(rule, text_number(average_text));
}

std::optional<int> HandicapFor(const HandicapRule& rule, float average) {
  if (average == 0.0f) return std::nullopt;
  const auto whole = static_cast<long long>(
      std::clamp(std::trunc(static_cast<double>(average)), -kLargestAverage, kLargestAverage));
  // Integer division drops the fraction towards zero, as the rule does.
  long long handicap = (rule.basis - whole) * rule.percent / 100;
  if (handicap < 0 && !rule.negative) handicap = 0;
  if (rule.maximum && handicap > *rule.maximum) handicap = *rule.maximum;
  return static_cast<int>(std::clamp<long long>(handicap, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

std::string RuleOnSheet(const HandicapRule& rule) {
  std::string text =
      "HANDICAP: " + std::to_string(rule.percent) + "% OF " + std::to_string(rule.basis);
  if (rule.maximum) text += ", MAX " + std::to_string(*rule.maximum);
  return text;
}

std::string RuleInWords(const HandicapRule& rule) {
  std::string text =
      "handicap " + std::to_string(rule.percent) + "% of " + std::to_string(rule.basis);
  if (rule.maximum) text += ", maximum " + std::to_string(*rule.maximum);
  return text;
}

}  // namespace pt::sheet
