// A strict UTF-8 decoder: one code point at a time, or what is wrong with
// the bytes there. Each user decides what a wrong sequence means to it.
#pragma once

#include <cstddef>
#include <string_view>

namespace pt {

enum class Utf8Error {
  None,
  NotALead,      // a continuation byte, or C0, C1, F5-FF: no sequence begins so
  Truncated,     // the text ends inside the sequence
  Unfinished,    // a byte that does not continue the sequence comes too early
  Overlong,      // a longer form than the code point needs
  Surrogate,     // U+D800-U+DFFF, which UTF-16 uses in pairs
  AboveUnicode,  // above U+10FFFF
};

struct Utf8Step {
  char32_t code_point = 0;  // for None, Overlong, Surrogate and AboveUnicode
  // The bytes taken: the whole sequence, or for NotALead, Truncated and
  // Unfinished the bytes before the one that broke it (at least 1).
  std::size_t length = 1;
  Utf8Error error = Utf8Error::None;
};

// The code point whose sequence begins at text[at] (at < text.size()).
constexpr Utf8Step next_code_point(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1, Utf8Error::None};
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0) return {0, 1, Utf8Error::NotALead};
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k == text.size()) return {0, k, Utf8Error::Truncated};
    if ((byte(at + k) & 0xC0) != 0x80) return {0, k, Utf8Error::Unfinished};
    cp = (cp << 6) | (byte(at + k) & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  const Utf8Error error = cp < kLeast[length]            ? Utf8Error::Overlong
                          : cp >= 0xD800 && cp <= 0xDFFF ? Utf8Error::Surrogate
                          : cp > 0x10FFFF                ? Utf8Error::AboveUnicode
                                                         : Utf8Error::None;
  return {cp, length, error};
}

}  // namespace pt
