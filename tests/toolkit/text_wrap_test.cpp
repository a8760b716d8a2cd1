/*
 * Checks wrap_text and list_that_fits against tables of inputs, widths and exact expected strings.
 * Each wrapped result is then also walked line by line, so the width limit and the closing line
 * end are tested apart from the expected text. Table rows run under SCOPED_TRACE, so a failure
 * names its row.
 */
#include "toolkit/text/text_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace pt {
namespace {

struct WrapCase {
  const char* what;
  const char* text;
  std::size_t width;
  const char* wrapped;
};

TEST(WrapText, FillsParagraphsAndKeepsLaidOutLines) {
  // Leading blanks decide the treatment: unindented lines are joined and filled, indented ones
  // stay separate. At width 14, "one two three" takes 13 columns and "four" would make it 18, so a
  // new line starts.
  const WrapCase cases[] = {
      {"a long paragraph is filled", "one two three four five six seven eight nine", 14,
       "one two three\nfour five six\nseven eight\nnine\n"},
      {"a word that ends at the width stays on the line", "abc defgh ij", 9, "abc defgh\nij\n"},
      {"the lines of a paragraph are joined, blanks between words made one",
       "one  two\nthree   four\nfive", 20, "one two three four\nfive\n"},
      {"blank lines end paragraphs and are kept", "one\ntwo\n\n\nthree\n   \nfour", 20,
       "one two\n\n\nthree\n\nfour\n"},
      {"a final line end adds no line", "one\n", 20, "one\n"},
      {"nothing gives nothing", "", 20, ""},
      {"a word longer than the line is cut at the width", "ab abcdefghijklmnopq cd", 8,
       "ab\nabcdefgh\nijklmnop\nq cd\n"},
      {"indented lines that fit are kept, inner blanks and all",
       "Usage:\n       prog --a FILE   [--b]\n         (--c | --d)\nmore words here", 30,
       "Usage:\n       prog --a FILE   [--b]\n         (--c | --d)\nmore words here\n"},
      {"an indented line too long is broken at blanks, going on further in",
       "  prog --league NAME (--schedule FILE | --match M)", 28,
       "  prog --league NAME\n          (--schedule FILE |\n          --match M)\n"},
      {"an indented word too long is cut", "  abcdefghijklmnop", 8,
       "  abcdef\n    ghij\n    klmn\n    op\n"},
      {"blanks at the end of an indented line go", "  keep   ", 20, "  keep\n"},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string wrapped = wrap_text(c.text, c.width);
    EXPECT_EQ(wrapped, c.wrapped);
    std::string_view rest = wrapped;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      // This has to leave the test: npos + 1 wraps to 0, so going on would remove nothing and loop
      // forever.
      ASSERT_NE(end, std::string_view::npos) << "every line ends in a line end";
      EXPECT_LE(end, c.width) << rest.substr(0, end);
      rest.remove_prefix(end + 1);
    }
  }
}

// As many names as fit, and how many were left out; never wider than asked
// while a name and the count fit.
TEST(ListThatFits, NamesWhileTheyFitThenHowManyMore) {
  const std::vector<std::string> names = {"DEMO", "SUNNY", "TUESDAY", "WEDNESDAY"};
  // The full list takes 37 columns. At 36 TUESDAY goes as well, because the list up to it (26) and
  // " and 1 more" (11) again make 37. At 12 not even the prefix and count (16) fit, yet they are
  // given whole.
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::size_t width;
    const char* list;
  } cases[] = {
      {"all fit", names, 78, "here: DEMO, SUNNY, TUESDAY, WEDNESDAY"},
      {"all fit exactly", names, 37, "here: DEMO, SUNNY, TUESDAY, WEDNESDAY"},
      {"the rest counted", names, 36, "here: DEMO, SUNNY and 2 more"},
      {"room for one name and the count", names, 27, "here: DEMO and 3 more"},
      {"none fits", names, 12, "here: and 4 more"},
      {"no names", {}, 20, "here: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(list_that_fits("here: ", c.names, c.width), c.list);
  }
  EXPECT_EQ(list_that_fits("", {"A", "B"}, 1), "and 2 more") << "no blank before the count";
}

}  // namespace
}  // namespace pt
