/*
 * Checks the reader that splits comma- and line-separated data into text and number items, by
 * feeding it bytes from in-memory sources that control how much each refill delivers. A table
 * pairs raw data with the items expected from it, and one helper reads each entry through at
 * several chunk sizes and with both kinds of line end. Further tests compare two readers over
 * generated data, make the source fail midway, and feed items at and beyond the length limit. The
 * codes expected are 0 for an item, 62 when no further item can be had, and a mapped code for a
 * read error.
 */
#include "toolkit/text/item_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pt {
namespace {

// A source that hands out at most chunk bytes per refill, so that line ends
// and quotes fall on buffer boundaries.
ItemReader chunked(std::string data, std::size_t chunk) {
  // The reader outlives this function, so the lambda shares ownership of the data and the position
  // instead of referring to locals. A copy of the lambda would go on from the same position.
  auto source = std::make_shared<std::string>(std::move(data));
  auto pos = std::make_shared<std::size_t>(0);
  return ItemReader([source, pos, chunk](char* buf, std::size_t cap) -> long {
    // Once the data is used up the minimum is 0, which tells the reader that the data has ended.
    // With 3 bytes and a chunk of 2 the refills give 2, 1, then 0.
    const std::size_t n = std::min({chunk, cap, source->size() - *pos});
    std::memcpy(buf, source->data() + *pos, n);
    *pos += n;
    return static_cast<long>(n);
  });
}

// A source that hands out as much as each refill takes.
ItemReader whole(std::string data) { return chunked(std::move(data), SIZE_MAX); }

// The flag picks the read call as well as the field compared; the other field is only a filler.
struct Item {
  bool is_number;
  std::string text;
  float number;
};
Item T(std::string text) { return {false, std::move(text), 0}; }
Item N(float number) { return {true, "", number}; }

struct Case {
  const char* name;
  std::string data;
  std::vector<Item> items;
};

// The explicit length keeps zero bytes, at which a string built from the pointer alone would stop.
std::string B(const char* bytes, std::size_t n) { return std::string(bytes, n); }

// The kind of each expected item decides how the bytes are read: "12 34" asked for as numbers
// gives 12 and 34, while a text keeps its inner blanks. Literals are split after a hex escape
// where the next letter would otherwise count as another hex digit, as the C in \x1aC would.
const Case kCases[] = {
    {"captain line", "\"SMITH, J\",  152 ,X\r\n\r\n", {T("SMITH, J"), N(152), T("X"), T("")}},
    {"one per line", "A\r\n1\r\nB\r\n", {T("A"), N(1), T("B")}},
    {"all on one line", "A,1,B\r\n", {T("A"), N(1), T("B")}},
    {"blanks around separators", "A ,  1  ,B", {T("A"), N(1), T("B")}},
    {"quoted keeps blanks", "\"  A B  \",\"\"", {T("  A B  "), T("")}},
    {"unquoted loses blanks", "   A B   ,x", {T("A B"), T("x")}},
    {"quoted holds line ends and commas", "\"A\r\nB,C\"\r\nD", {T("A\r\nB,C"), T("D")}},
    {"after a closing quote", "\"A\"  ,B\r\n\"C\"D,E", {T("A"), T("B"), T("C"), T("D"), T("E")}},
    {"a quote later in a text", "A\"B\",C", {T("A\"B\""), T("C")}},
    {"unterminated quote", "\"ABC, D\r\n", {T("ABC, D\r\n")}},
    {"a line feed ends a line", "A\nB\r\n", {T("A"), T("B")}},
    {"line feed only lines", "A\nB\n", {T("A"), T("B")}},
    {"blanks before a line feed", "\n  A  \n,B", {T(""), T("A"), T(""), T("B")}},
    {"lone carriage returns", "A\rB\r", {T("A"), T("B")}},
    {"LF belongs to the CR before it", "A\r\n\nB\r\n", {T("A"), T(""), T("B")}},
    {"LF CR is two line ends", "A\n\rB", {T("A"), T(""), T("B")}},
    {"empty items", "A,,B\r\n,\r\n", {T("A"), T(""), T("B"), T(""), T("")}},
    {"empty lines", "\r\n\r\nA", {T(""), T(""), T("A")}},
    {"tab is no blank", "\tA\t,B", {T("\tA\t"), T("B")}},
    {"code 26 ends the data",
     "A,B\x1a"
     "C,D",
     {T("A"), T("B")}},
    {"code 26 inside quotes",
     "\"AB\x1a"
     "CD\"",
     {T("AB")}},
    {"binary bytes",
     B("A\0\xff\x01"
       "B,\0",
       7),
     {T(B("A\0\xff\x01"
          "B",
          5)),
      T(B("\0", 1))}},
    {"empty data", "", {}},
    {"blanks only", "   ", {}},
    {"trailing blanks after the last item", "A,   ", {T("A")}},
    {"trailing comma", "A,", {T("A")}},
    {"numbers split at blanks", "12 34", {N(12), N(34)}},
    {"numbers and line ends", "1,2\r\n3\r4", {N(1), N(2), N(3), N(4)}},
    {"number then blanks then comma", "12  ,34", {N(12), N(34)}},
    {"number then text", "-1.5E2 X,Y", {N(-150), T("X"), T("Y")}},
    {"no number", "ABC,5", {N(0), N(5)}},
    {"empty numbers", ",,\r\n", {N(0), N(0), N(0)}},
    {"a line feed ends a number", "1\n2,3", {N(1), N(2), N(3)}},
    {"a number, blanks and a line feed", "1  \n2", {N(1), N(2)}},
    {"number up to the comma", "7X,8", {N(7), N(8)}},
};

// Every CR LF as a Unix editor saves it: a lone LF.
std::string UnixLineEnds(std::string text) {
  // After the CR is erased, the LF stands at the same index, so the search resumes there. Lone CRs
  // stay, and "A\r\n\nB" becomes "A\n\nB", which still holds an empty item in the middle.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.erase(at, 1);
  return text;
}

enum class LineEnds { AsWritten, Unix };

// A failed ASSERT leaves only this function, so the calling test goes on with its next case.
void ExpectItems(const Case& c, std::size_t chunk, LineEnds ends) {
  const bool unix = ends == LineEnds::Unix;
  ItemReader reader = chunked(unix ? UnixLineEnds(c.data) : c.data, chunk);
  for (std::size_t i = 0; i < c.items.size(); ++i) {
    SCOPED_TRACE(i);
    const Item& item = c.items[i];
    if (item.is_number) {
      // A start value other than 0 shows that an empty number item really stores 0.
      float value = -1;
      ASSERT_EQ(reader.read_number(value), 0);
      EXPECT_EQ(value, item.number);
    } else {
      // The old content must be replaced, also by an empty item.
      std::string text = "previous";
      ASSERT_EQ(reader.read_text(text), 0);
      EXPECT_EQ(text, unix ? UnixLineEnds(item.text) : item.text);
    }
  }
  // Past the last item both calls must fail and leave their arguments as they were.
  std::string text = "untouched";
  float value = 7;
  EXPECT_EQ(reader.read_text(text), 62);
  EXPECT_EQ(reader.read_number(value), 62);
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(value, 7);
}

class ItemReaderCases : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ItemReaderCases, ReadsTheItemsThenFailsWith62) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectItems(c, GetParam(), LineEnds::AsWritten);
  }
}

// The same data saved with LF line ends gives the same items (a quoted text
// keeps the line ends it holds, now LFs).
TEST_P(ItemReaderCases, UnixLineEndsReadAsCrLf) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectItems(c, GetParam(), LineEnds::Unix);
  }
}

// Size 1 separates every CR from its LF, size 2 does so only at some offsets, and 65536 is more
// than any table entry holds.
INSTANTIATE_TEST_SUITE_P(Chunks, ItemReaderCases, ::testing::Values(1, 2, 65536));

// append_text gives the items read_text gives, one after another in one
// buffer, for any mix of plain, quoted, blank-padded and empty items, line
// ends of every kind and buffer boundaries anywhere.
TEST(ItemReader, AppendTextGathersTheItemsReadTextGives) {
  // The last piece is code 26, which ends the data early when it stands outside or inside an item.
  const char* pieces[] = {"A",    "PIN PALS", " X ", "\"Q,\r\nR\"", "",
                          "B\nC", "150.5",    "  ",  "x\"y",        "\x1A"};
  const char* separators[] = {",", "\r\n", "\r", "\n", ",,", " ,"};
  std::uint32_t seed = 7;
  auto next = [&seed](std::uint32_t n) {
    // The unsigned arithmetic wraps by design, and the fixed seed repeats the same data on each
    // run. The low bits of such a generator repeat quickly, so they are shifted out before the
    // remainder is taken.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int data = 0; data < 300; ++data) {
    std::string bytes;
    const int items = 1 + static_cast<int>(next(40));
    for (int i = 0; i < items; ++i) {
      bytes += pieces[next(std::size(pieces))];
      bytes += separators[next(std::size(separators))];
    }
    const std::size_t chunk = 1 + next(9);
    SCOPED_TRACE("data " + std::to_string(data) + ", chunk " + std::to_string(chunk));
    ItemReader one_by_one = chunked(bytes, chunk);
    ItemReader gathered = chunked(bytes, chunk);
    // The prefix proves that appending keeps what the buffer already held.
    std::string all = "start:";
    std::string expected = all;
    for (;;) {
      std::string item = "kept on failure";
      const int code = one_by_one.read_text(item);
      const std::size_t before = all.size();
      ASSERT_EQ(gathered.append_text(all), code);
      if (code != 0) {
        EXPECT_EQ(all.size(), before) << "nothing added when no item begins";
        break;
      }
      expected += item;
      // Comparing after each item stops at the first one that differs, not at the end of the data.
      ASSERT_EQ(all, expected);
    }
  }
}

TEST(ItemReader, FromStringReadsTheSameItems) {
  ItemReader reader = whole("\"SMITH, J\",  152 ,X\r\n\r\n");
  std::string text;
  float value = 0;
  ASSERT_EQ(reader.read_text(text), 0);
  EXPECT_EQ(text, "SMITH, J");
  ASSERT_EQ(reader.read_number(value), 0);
  EXPECT_EQ(value, 152);
  ASSERT_EQ(reader.read_text(text), 0);
  EXPECT_EQ(text, "X");
  ASSERT_EQ(reader.read_text(text), 0);
  // The first CR LF ended X, so the second one ends an empty line, which counts as an item.
  EXPECT_EQ(text, "");
  EXPECT_EQ(reader.read_text(text), 62);
}

struct ErrorCase {
  int err;
  int code;
};

TEST(ItemReader, ReadErrorsGiveTheMappedCode) {
  const ErrorCase cases[] = {{EIO, 57}, {EISDIR, 75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    // First "A,B" arrives, then the read fails.
    int calls = 0;
    // The counter is declared before the reader and so outlives the lambda that refers to it.
    ItemReader reader([&calls, err = c.err](char* buf, std::size_t) -> long {
      if (calls++ == 0) {
        std::memcpy(buf, "A,B", 3);
        return 3;
      }
      // The source reports failure as read(2) does, with -1 and the cause in errno.
      errno = err;
      return -1;
    });
    std::string text;
    ASSERT_EQ(reader.read_text(text), 0);
    // The comma that ends this item came with the first refill, so the later failure must not
    // spoil it.
    EXPECT_EQ(text, "A");
    EXPECT_EQ(reader.read_text(text), c.code);  // the failure came inside "B"
    text = "untouched";
    float value = 7;
    // The error lasts: reads of either kind give the same code and leave their arguments alone.
    EXPECT_EQ(reader.read_text(text), c.code);
    EXPECT_EQ(reader.read_number(value), c.code);
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(value, 7);
  }
}

// Produces size bytes of filler, then tail, counting what was handed out.
struct Generator {
  std::size_t size;
  char filler;
  std::string tail;
  std::size_t delivered = 0;

  long operator()(char* buf, std::size_t cap) {
    std::size_t n = 0;
    while (n < cap && delivered < size + tail.size()) {
      // With size 3 and tail ",N" the bytes are three fillers, then the comma from tail[0] and the
      // N from tail[1]. After that each call returns 0.
      buf[n++] = delivered < size ? filler : tail[delivered - size];
      ++delivered;
    }
    return static_cast<long>(n);
  }
};

// An item of the longest length is read whole without reading far ahead; a
// longer one is a bad record (62), given up without holding the rest of it.
TEST(ItemReader, LongItemsUpToTheLimit) {
  constexpr std::size_t kLongest = ItemReader::kLongestItem;
  constexpr std::size_t kBuffer = 64u << 10;
  struct LongCase {
    const char* name;
    std::string head;  // item start, then the filler bytes
    std::size_t size;
    std::string tail;
    int code;
  };
  const LongCase cases[] = {
      {"unquoted, the longest", "", kLongest, ",NEXT,", 0},
      {"quoted, the longest", "\"", kLongest, "\"\r\nNEXT,", 0},
      {"unquoted, one more", "", kLongest + 1, ",NEXT,", 62},
      {"quoted, one more", "\"", kLongest + 1, "\"\r\nNEXT,", 62},
      {"a line of 16 MiB without an end", "", 16u << 20, "", 62},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Something large follows the item: it must stay unread.
    auto gen =
        std::make_shared<Generator>(Generator{c.size, 'x', c.tail + std::string(kLongest, 'y')});
    bool head_sent = false;
    ItemReader reader([&, gen](char* buf, std::size_t cap) -> long {
      // An empty head is skipped, since returning 0 here would end the data before the filler.
      if (!head_sent && !c.head.empty()) {
        head_sent = true;
        std::memcpy(buf, c.head.data(), c.head.size());
        return static_cast<long>(c.head.size());
      }
      return (*gen)(buf, cap);
    });
    std::string text = "before";
    ASSERT_EQ(reader.read_text(text), c.code);
    // The bound allows the item, its tail and two buffers of reading ahead; the count is readable
    // here because the test shares the generator with the reader.
    EXPECT_LE(gen->delivered, kLongest + c.tail.size() + 2 * kBuffer);
    if (c.code != 0) {
      // Twice the limit leaves room for a string that grows by doubling.
      EXPECT_LT(text.capacity(), 2 * kLongest + kBuffer) << "the rest is not held";
      continue;
    }
    EXPECT_EQ(text.size(), kLongest);
    EXPECT_EQ(text.find_first_not_of('x'), std::string::npos);
    ASSERT_EQ(reader.read_text(text), 0);
    EXPECT_EQ(text, "NEXT");
  }
}

TEST(ItemReader, LongNumberItems) {
  // The zeros and "42" together make exactly the longest item, so it still reads as 42. The run of
  // ones is 2097152 digits long and must be refused, leaving the 7 in place.
  ItemReader reader = whole(std::string(ItemReader::kLongestItem - 2, '0') + "42,7," +
                            std::string(2u << 20, '1') + ",9");
  float value = 0;
  ASSERT_EQ(reader.read_number(value), 0);
  EXPECT_EQ(value, 42);
  ASSERT_EQ(reader.read_number(value), 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(reader.read_number(value), 62) << "a number item longer than the longest";
  EXPECT_EQ(value, 7);
}

}  // namespace
}  // namespace pt
