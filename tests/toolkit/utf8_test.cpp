#include "toolkit/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/text/cp437.h"

namespace pt {
namespace {

TEST(Utf8, DecodesOneCodePointOrSaysWhatIsWrong) {
  const struct {
    std::string bytes;
    char32_t code_point;  // 0 where the decoder gives none
    std::size_t length;
    Utf8Error error;
  } cases[] = {
      {"A", U'A', 1, Utf8Error::None},
      {std::string(1, '\0'), 0, 1, Utf8Error::None},
      {"\x7F", 0x7F, 1, Utf8Error::None},
      {"\xC2\x80", 0x80, 2, Utf8Error::None},
      {"\xC3\xA9x", 0xE9, 2, Utf8Error::None},  // only the first code point
      {"\xDF\xBF", 0x7FF, 2, Utf8Error::None},
      {"\xE0\xA0\x80", 0x800, 3, Utf8Error::None},
      {"\xE2\x95\x94", 0x2554, 3, Utf8Error::None},
      {"\xED\x9F\xBF", 0xD7FF, 3, Utf8Error::None},
      {"\xEE\x80\x80", 0xE000, 3, Utf8Error::None},
      {"\xEF\xBF\xBF", 0xFFFF, 3, Utf8Error::None},
      {"\xF0\x90\x80\x80", 0x10000, 4, Utf8Error::None},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, Utf8Error::None},
      // No sequence begins with a continuation byte, C0, C1 or F5-FF.
      {"\x80", 0, 1, Utf8Error::NotALead},
      {"\xBF\xBF", 0, 1, Utf8Error::NotALead},
      {"\xC0\x80", 0, 1, Utf8Error::NotALead},
      {"\xC1\xBF", 0, 1, Utf8Error::NotALead},
      {"\xF5\x80\x80\x80", 0, 1, Utf8Error::NotALead},
      {"\xFF", 0, 1, Utf8Error::NotALead},
      // Cut short by the end, or by a byte that is no continuation.
      {"\xC3", 0, 1, Utf8Error::Truncated},
      {"\xE2\x95", 0, 2, Utf8Error::Truncated},
      {"\xF0\x90\x80", 0, 3, Utf8Error::Truncated},
      {"\xC3(", 0, 1, Utf8Error::Unfinished},
      {"\xE2\x95\xC3\xA9", 0, 2, Utf8Error::Unfinished},
      {"\xF0\x90\x80Z", 0, 3, Utf8Error::Unfinished},
      // Overlong forms, surrogates and code points past Unicode's last.
      {"\xE0\x9F\xBF", 0x7FF, 3, Utf8Error::Overlong},
      {"\xE0\x80\xAF", 0x2F, 3, Utf8Error::Overlong},
      {"\xF0\x8F\xBF\xBF", 0xFFFF, 4, Utf8Error::Overlong},
      {"\xED\xA0\x80", 0xD800, 3, Utf8Error::Surrogate},
      {"\xED\xBF\xBF", 0xDFFF, 3, Utf8Error::Surrogate},
      {"\xF4\x90\x80\x80", 0x110000, 4, Utf8Error::AboveUnicode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const Utf8Step step = next_code_point(c.bytes, 0);
    EXPECT_EQ(step.error, c.error);
    EXPECT_EQ(step.length, c.length);
    if (c.code_point != 0) {
      EXPECT_EQ(step.code_point, c.code_point);
    }
  }
  // Anywhere in a text, not only at its start.
  const Utf8Step inside = next_code_point("ab\xE2\x95\x94", 2);
  EXPECT_EQ(inside.code_point, 0x2554u);
  EXPECT_EQ(inside.length, 3u);
}

// The code page conversion stays lenient: each stretch the decoder refuses
// becomes one '?', and decoding goes on with the byte that broke it.
TEST(Utf8, TheCodePageConversionMarksWhatItCannotRead) {
  const struct {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"caf\xC3\xA9 \xE2\x95\x94", "caf\x82 \xC9"},
      {"\xC3(", "?("},
      {"\xE2\x95\xC3\xA9", "?\x82"},
      {"\xC0\xAF", "??"},
      {"\xED\xA0\x80!", "?!"},
      {"end\xE2\x95", "end?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(utf8_to_cp437(c.utf8), c.cp437);
  }
}

}  // namespace
}  // namespace pt
