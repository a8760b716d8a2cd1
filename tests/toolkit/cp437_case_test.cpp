#include "toolkit/text/cp437_case.h"

#include <gtest/gtest.h>

#include "toolkit/text/cp437.h"

namespace pt {
namespace {

// Every byte against Unicode's own pairs: a small letter folds to its capital
// exactly when the code page has that capital; everything else stays.
TEST(Cp437Case, FoldsEverySmallLetterWhoseCapitalTheCodePageHas) {
  int folded = 0;
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = kCp437ToUnicode[static_cast<std::size_t>(b)];
    const bool ascii_small = b >= 'a' && b <= 'z';
    const bool latin1_small = cp >= 0xE0 && cp <= 0xFE && cp != 0xF7;
    const int capital = ascii_small || latin1_small ? unicode_to_cp437(cp - 0x20) : -1;
    const char expected = static_cast<char>(capital >= 0 ? capital : b);
    EXPECT_EQ(cp437_upper(static_cast<char>(b)), expected) << b;
    folded += capital >= 0;
  }
  EXPECT_EQ(folded, 26 + 8);  // and ä å æ ç é ñ ö ü
}

TEST(Cp437Case, FoldsTextAndLeavesLettersWithoutACapital) {
  EXPECT_EQ(cp437_upper("les \x82toiles \x81\x84\xA4"), "LES \x90TOILES \x9A\x8E\xA5");
  EXPECT_EQ(cp437_upper("f\x88te \x93"), "F\x88TE \x93");  // ê and ô have no capital
}

TEST(Cp437Case, AMissingCapitalFoldsWithItsSmallForm) {
  const struct {
    char32_t cp;
    int byte;
  } cases[] = {
      {U'\u00CA', 0x88},                   // Ê: ê
      {U'\u00D4', 0x93},                   // Ô: ô
      {U'\u0178', 0x98},                   // Ÿ: ÿ
      {U'\u00C9', -1},                     // É is in the code page itself
      {U'\u00D8', -1},                     // Ø: neither form
      {U'\u00D7', -1},                     // ×: no letter
      {U'E', -1},        {U'\u00EA', -1},  // ê is no capital
  };
  for (const auto& c : cases)
    EXPECT_EQ(cp437_small_for_missing_capital(c.cp), c.byte) << static_cast<int>(c.cp);
}

}  // namespace
}  // namespace pt
