// Reads every item of arbitrary bytes, alternating texts and numbers as the
// first byte's bits say, until the data is used up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "toolkit/item_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t pattern = data[0];
  pt::ItemReader reader =
      pt::ItemReader::from_string(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::size_t items = 0;
  for (int i = 0;; ++i) {
    int code;
    if (pattern & (1u << (i % 8))) {
      float number = 0;
      code = reader.read_number(number);
    } else {
      std::string text;
      code = reader.read_text(text);
      if (code == 0 && text.size() > size) std::abort();  // an item longer than its input
    }
    if (code == 62) break;
    if (code != 0) std::abort();  // memory holds no read errors
    // Every item but an empty line consumes at least one byte: no endless loop.
    if (++items > size + 1) std::abort();
  }
  return 0;
}
