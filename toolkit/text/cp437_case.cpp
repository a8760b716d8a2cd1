#include "toolkit/text/cp437_case.h"

#include <array>

#include "toolkit/text/cp437.h"

namespace pt {

namespace {

struct CasePair {
  unsigned char small, capital;
};

// The accented letters CP437 has in both cases.
constexpr std::array<CasePair, 8> kAccentedPairs = {{
    {0x87, 0x80},  // ç Ç
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
}};

}  // namespace

char cp437_upper(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  const auto b = static_cast<unsigned char>(c);
  for (const CasePair& pair : kAccentedPairs)
    if (pair.small == b) return static_cast<char>(pair.capital);
  return c;
}

std::string cp437_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = cp437_upper(c);
  return out;
}

int cp437_small_for_missing_capital(char32_t cp) {
  // The Latin-1 capitals À to Þ (but ×) are their small forms less 0x20;
  // Ÿ's small form is ÿ.
  const bool latin1_capital = cp >= 0xC0 && cp <= 0xDE && cp != 0xD7;
  if (!latin1_capital && cp != 0x178) return -1;
  if (unicode_to_cp437(cp) >= 0) return -1;  // the code page has the capital
  return unicode_to_cp437(cp == 0x178 ? char32_t{0xFF} : cp + 0x20);
}

}  // namespace pt
