/*
 * Converts text between CP437 bytes and UTF-8, and offers near replacements for characters. Bytes
 * go out through a table of code points and append_glyph; UTF-8 comes in through the decoder and
 * unicode_to_cp437, whose negative result means the code page has no such character.
 */
#include "toolkit/text/cp437.h"

namespace pt {

namespace {

void append_glyph(std::string& out, char byte) {
  const char32_t cp = kCp437ToUnicode[static_cast<unsigned char>(byte)];
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    // Three bytes carry 16 bits: U+2550 becomes E2 95 90.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The letter each of U+00C0 to U+017F is without its accent, in its case;
// '-' for one that is no accented letter (Æ, ×, ß, Ĳ, Œ ...).
constexpr std::string_view kLatinBase =
    "AAAAAA-CEEEEIIIIDNOOOOO-OUUUUY--"
    "aaaaaa-ceeeeiiiidnooooo-ouuuuy-y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi--JjKkkLlLlLlLlLlNnNnNnn--"
    "OoOoOo--RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(kLatinBase.size() == 0x180 - 0xC0);

char latin_base(char32_t cp) {
  if (cp < 0xC0 || cp >= 0x180) return '-';
  return kLatinBase[cp - 0xC0];
}

// The same accented letter in the other case, or 0.
char32_t other_case(char32_t cp) {
  if (cp == 0xFF) return 0x178;
  if (cp == 0x178) return 0xFF;
  if (latin_base(cp) == '-') return 0;
  // The two cases lie 32 apart here: U+00E9 gives U+00C9.
  if (cp < 0x100) return cp ^ 0x20;
  // The capital comes first in most pairs of U+0100 to U+017F, second in two runs.
  const bool capital_odd = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
  // U+0139 goes to U+013A and back; the bit flip at the end would pair U+0139 with U+0138 instead.
  if (capital_odd) return cp % 2 == 1 ? cp + 1 : cp - 1;
  if (cp == 0x138 || cp == 0x149 || cp == 0x17F) return 0;  // no capital
  return cp ^ 1;
}

}  // namespace

// Typographic quotes and dashes give one ASCII character. An accented letter gives its bare letter
// first, then its other case if CP437 has that: U+00C0 gives A, then U+00E0. The result is empty
// when nothing comes near.
std::u32string cp437_alternatives(char32_t cp) {
  switch (cp) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
      return U"'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
      return U"\"";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
      return U"-";
    default:
      break;
  }
  std::u32string alternatives;
  if (const char base = latin_base(cp); base != '-') alternatives.push_back(char32_t(base));
  if (const char32_t other = other_case(cp); other != 0 && unicode_to_cp437(other) >= 0)
    alternatives.push_back(other);
  return alternatives;
}

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char b : bytes) append_glyph(out, b);
  return out;
}

std::string cp437_lines_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Only the pair becomes one newline; a lone CR, even as the last byte, goes through the table
    // like other bytes.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out.push_back('\n');
      ++i;
    } else {
      append_glyph(out, bytes[i]);
    }
  }
  return out;
}

std::string utf8_to_cp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // The decoder moves i past what it read, so the loop has no step of its own.
    const int b = unicode_to_cp437(detail::decode_utf8(text.data(), text.size(), i));
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

}  // namespace pt
