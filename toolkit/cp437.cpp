/*
 * Looks up each CP437 byte's code point in a table and encodes it as UTF-8.
 */
#include "cp437.h"

namespace pt {

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  // Each byte yields at most three, so out needs no second allocation.
  out.reserve(bytes.size() * 3);
  for (char b : bytes) {
    char32_t cp = kCp437ToUnicode[static_cast<unsigned char>(b)];
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      // U+00E9 comes here and becomes C3 A9.
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace pt
