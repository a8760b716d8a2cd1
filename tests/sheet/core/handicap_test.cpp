#include "sheet/core/handicap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pt::sheet {
namespace {

HandicapRule Rule(int percent, int basis, std::optional<int> maximum = std::nullopt,
                  bool negative = false) {
  return HandicapRule{percent, basis, maximum, negative};
}

TEST(HandicapFor, TheRuleForEachAverage) {
  struct Case {
    HandicapRule rule;
    const char* average;
    std::optional<int> handicap;
  };
  const Case cases[] = {
      // 90% of 220: the average's fraction is dropped first, then the handicap's.
      {Rule(90, 220), "159.9", 54},  // (220 - 159) x 0.9 = 54.9
      {Rule(90, 220), "160.0", 54},  // 60 x 0.9
      {Rule(90, 220), "160", 54},
      {Rule(90, 220), "219.99", 0},  // 1 x 0.9 = 0.9
      {Rule(90, 220), "218", 1},     // 2 x 0.9 = 1.8
      {Rule(90, 220), "220", 0},
      {Rule(90, 220), "250", 0},                        // negative handicaps are 0 ...
      {Rule(90, 220, std::nullopt, true), "250", -27},  // ... unless the league allows them
      {Rule(90, 220, std::nullopt, true), "220.5", 0},
      {Rule(80, 200, std::nullopt, true), "203", -2},  // -3 x 0.8 = -2.4, towards zero
      {Rule(100, 230), " 142.66", 88},
      // A maximum caps the handicap, never the average.
      {Rule(90, 220, 60), "100", 60},  // 108 capped
      {Rule(90, 220, 60), "159.9", 54},
      {Rule(90, 220, 0), "100", 0},
      {Rule(100, 300, 300), "1", 299},
      // No average, none that is a number, or 0: the captain's to write.
      {Rule(90, 220), "0", std::nullopt},
      {Rule(90, 220), "0.0", std::nullopt},
      {Rule(90, 220), "", std::nullopt},
      {Rule(90, 220), "NEW", std::nullopt},
      {Rule(90, 220, 60, true), "   ", std::nullopt},
      // The number at the start of the text, as the roster sorts by it.
      {Rule(90, 220), "150X", 63},
      // A nonsense average gives a number, not an overflow.
      {Rule(100, 300, std::nullopt, true), "1E30", -999999700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.average) + " under " + RuleInWords(c.rule) +
                 (c.rule.negative ? ", negative" : ""));
    EXPECT_EQ(HandicapFor(c.rule, c.average), c.handicap);
  }
}

TEST(HandicapRuleText, OnTheSheetAndInWords) {
  EXPECT_EQ(RuleOnSheet(Rule(90, 220)), "HANDICAP: 90% OF 220");
  EXPECT_EQ(RuleOnSheet(Rule(100, 230, 60)), "HANDICAP: 100% OF 230, MAX 60");
  EXPECT_EQ(RuleOnSheet(Rule(80, 200, 0, true)), "HANDICAP: 80% OF 200, MAX 0");
  EXPECT_EQ(RuleInWords(Rule(90, 220)), "handicap 90% of 220");
  EXPECT_EQ(RuleInWords(Rule(90, 220, 60)), "handicap 90% of 220, maximum 60");
}

}  // namespace
}  // namespace pt::sheet
