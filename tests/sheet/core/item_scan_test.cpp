// The check's item scanner: each item with its text, the line it stands on
// and whether it ends that line, through batches of plain items, the items
// the batches leave (quoted, with blanks, long, at a buffer's end) and the
// items read as numbers.
#include "sheet/core/item_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "toolkit/text/separator_scan.h"

namespace pt::sheet {
namespace {

struct Expected {
  std::string text;
  long line = 0;
  bool ends_line = false;
};

struct Built {
  std::string bytes;
  std::vector<Expected> items;
};

// Lines of up to 150 items (more than a batch holds), each line ended by
// CR LF, LF or CR, with items the batches cannot take among the plain ones:
// blanks around an item, a quoted item with a comma, and one whose line
// ends inside its quotes, which moves the lines of the items after it.
Built RandomLines(std::mt19937& rng, int lines) {
  static const char* const kEnds[] = {"\r\n", "\n", "\r"};
  Built built;
  long line = 1;
  for (int l = 0; l < lines; ++l) {
    const int items = static_cast<int>(rng() % 150) + 1;
    for (int i = 0; i < items; ++i) {
      const bool last = i + 1 == items;
      std::string text = "L" + std::to_string(line) + "I" + std::to_string(i);
      long spans = 0;  // the line ends inside the item
      switch (rng() % 12) {
        case 0:
          built.bytes += "  " + text + " ";
          break;
        case 1:
          text += ",Q";
          built.bytes += "\"" + text + "\"";
          break;
        case 2:
          text += std::string(kEnds[rng() % 3]) + "Q";
          spans = 1;
          built.bytes += "\"" + text + "\"";
          break;
        case 3:
          text.clear();  // an empty item
          break;
        default:
          built.bytes += text;
      }
      built.items.push_back({text, line, last});
      line += spans;
      built.bytes += last ? kEnds[rng() % 3] : ",";
      if (last) ++line;
    }
  }
  return built;
}

// The bytes handed over at most `piece` at a time, so that items stand at
// every place of a buffer and straddle refills.
ByteStream InPieces(const std::string& bytes, std::size_t piece) {
  return [&bytes, piece]() -> ItemReader::Refill {
    return [&bytes, piece, at = std::size_t{0}](char* buf, std::size_t cap) mutable -> long {
      const std::size_t n = std::min({piece, cap, bytes.size() - at});
      std::memcpy(buf, bytes.data() + at, n);
      at += n;
      return static_cast<long>(n);
    };
  };
}

std::vector<Expected> Scanned(const ByteStream& stream, NumberItems numbers) {
  ItemScanner scanner(stream, numbers);
  std::vector<Expected> items;
  for (ItemView item; scanner.next(item);)
    items.push_back({std::string(item.text), item.line, item.ends_line});
  return items;
}

void ExpectSame(const std::vector<Expected>& got, const std::vector<Expected>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    EXPECT_EQ(got[i].text, want[i].text);
    EXPECT_EQ(got[i].line, want[i].line);
    EXPECT_EQ(got[i].ends_line, want[i].ends_line);
  }
}

TEST(ItemScanner, EveryItemStandsOnItsLineThroughBatchesAndRefills) {
  std::mt19937 rng(11);
  const Built built = RandomLines(rng, 2000);  // several of the reader's buffers
  ASSERT_GT(built.bytes.size(), std::size_t{3} << 16);
  for (const SeparatorScan scan : {SeparatorScan::Wide, SeparatorScan::Portable}) {
    const SeparatorScan before = separator_scan();
    use_separator_scan(scan);
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{4093}, std::size_t{7}}) {
      SCOPED_TRACE("pieces of " + std::to_string(piece));
      ExpectSame(Scanned(InPieces(built.bytes, piece), NumberItems{}), built.items);
    }
    use_separator_scan(before);
  }
}

// An item read as a number ends at a blank, where the text item would go
// on: the items after it move. (Lines follow, so that the batches could
// take the first line's items.)
TEST(ItemScanner, ItemsReadAsNumbersEndAtABlank) {
  std::string bytes = "T,1 2,3,X\r\n";
  std::vector<Expected> rest;
  for (long line = 2; line <= 20; ++line) {
    bytes += "A,B\n";
    rest.push_back({"A", line, false});
    rest.push_back({"B", line, true});
  }
  auto with_rest = [&rest](std::vector<Expected> first) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
  };
  ExpectSame(
      Scanned(StreamOfBytes(bytes), NumberItems{1, 3}),
      with_rest(
          {{"T", 1, false}, {"1", 1, false}, {"2", 1, false}, {"3", 1, false}, {"X", 1, true}}));
  ExpectSame(Scanned(StreamOfBytes(bytes), NumberItems{}),
             with_rest({{"T", 1, false}, {"1 2", 1, false}, {"3", 1, false}, {"X", 1, true}}));
}

}  // namespace
}  // namespace pt::sheet
