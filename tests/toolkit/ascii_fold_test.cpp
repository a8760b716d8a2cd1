#include "toolkit/text/ascii_fold.h"

#include <gtest/gtest.h>

namespace pt {
namespace {

// Only A-Z and a-z fold: the neighbours of the letter ranges and the bytes of
// a code page (0xE4 is a small a with diaeresis in Latin-1) stay as they are.
TEST(AsciiFold, OnlyAsciiLettersChange) {
  EXPECT_EQ(ascii_upper(std::string_view("az@[`{AZ09 .\xE4\x84")), "AZ@[`{AZ09 .\xE4\x84");
  EXPECT_EQ(ascii_lower(std::string_view("AZ@[`{az09 .\xC4\x8E")), "az@[`{az09 .\xC4\x8E");
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool small = b >= 'a' && b <= 'z', capital = b >= 'A' && b <= 'Z';
    EXPECT_EQ(ascii_upper(c), small ? static_cast<char>(b - 32) : c) << b;
    EXPECT_EQ(ascii_lower(c), capital ? static_cast<char>(b + 32) : c) << b;
  }
}

TEST(AsciiFold, ComparesAndEndsWith) {
  const struct {
    const char *a, *b;
    bool equal;      // equals_folded(a, b)
    bool ends_with;  // ends_with_folded(a, b)
  } cases[] = {
      {"demo.lda", "DEMO.LDA", true, true},
      {"Raw", "rAW", true, true},
      {"W.txt", ".TXT", false, true},
      {"W.txt.old", ".TXT", false, false},
      {"txt", ".txt", false, false},  // shorter than the suffix
      {"", "", true, true},
      {"@", "`", false, false},        // 0x40 and 0x60 are no letters
      {"\xE4", "\xC4", false, false},  // nor are a code page's bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(equals_folded(c.a, c.b), c.equal);
    EXPECT_EQ(equals_folded(c.b, c.a), c.equal);
    EXPECT_EQ(ends_with_folded(c.a, c.b), c.ends_with);
  }
}

}  // namespace
}  // namespace pt
