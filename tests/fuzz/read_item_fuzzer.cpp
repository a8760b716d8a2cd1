// Reads every item of arbitrary bytes, alternating texts and numbers as the
// first byte's bits say, until the data is used up. The second byte says how
// the data arrives: in pieces of 1 to 255 bytes (0: all at once). The items
// must come out the same either way, so a piece boundary inside an item, a
// quote or a line end changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/text/item_reader.h"

namespace {

struct Item {
  int code = 0;
  std::string text;
  float number = 0;
};

// Hands out the data in pieces of at most `piece` bytes (0: as much as fits).
pt::ItemReader reader_for(const std::string& data, std::size_t piece) {
  auto pos = std::make_shared<std::size_t>(0);
  return pt::ItemReader([&data, piece, pos](char* buf, std::size_t cap) -> long {
    std::size_t n = std::min(cap, data.size() - *pos);
    if (piece != 0) n = std::min(n, piece);
    std::memcpy(buf, data.data() + *pos, n);
    *pos += n;
    return static_cast<long>(n);
  });
}

std::vector<Item> read_all(const std::string& data, std::uint8_t pattern, std::size_t piece) {
  pt::ItemReader reader = reader_for(data, piece);
  std::vector<Item> items;
  for (int i = 0;; ++i) {
    Item item;
    if (pattern & (1u << (i % 8))) {
      item.code = reader.read_number(item.number);
    } else {
      item.code = reader.read_text(item.text);
      if (item.code == 0 && item.text.size() > data.size()) std::abort();  // longer than its input
    }
    if (item.code == 62) break;
    if (item.code != 0) std::abort();  // memory holds no read errors
    items.push_back(std::move(item));
    // Every item consumes at least one byte: no endless loop.
    if (items.size() > data.size()) std::abort();
  }
  return items;
}

bool same(const Item& a, const Item& b) {
  // Bit for bit, so that a NaN equals itself.
  return a.code == b.code && a.text == b.text &&
         std::memcmp(&a.number, &b.number, sizeof a.number) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t pattern = bytes[0];
  const std::size_t piece = bytes[1];
  const std::string data(reinterpret_cast<const char*>(bytes) + 2, size - 2);

  const std::vector<Item> whole = read_all(data, pattern, 0);
  if (piece == 0) return 0;
  const std::vector<Item> pieces = read_all(data, pattern, piece);
  if (whole.size() != pieces.size()) {
    std::fprintf(stderr, "%zu items whole, %zu in pieces of %zu\n", whole.size(), pieces.size(),
                 piece);
    std::abort();
  }
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (!same(whole[i], pieces[i])) {
      std::fprintf(stderr, "item %zu differs in pieces of %zu\n", i, piece);
      std::abort();
    }
  }
  return 0;
}
