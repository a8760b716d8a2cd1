// Random byte streams through the escape filter and the key table, as the
// terminal would deliver them: every stream ends as keys or nothing, each key
// a key text of one or two bytes, and the filter is ready for a plain key at
// the end of any stream once its strings are closed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "toolkit/terminal/escape_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pt::terminal::EscapeFilter filter;
  const pt::terminal::CursesKeyCodes& codes = pt::terminal::curses_key_codes();
  auto check = [](const std::optional<std::string>& key) {
    if (key && (key->empty() || key->size() > 2)) std::abort();
  };
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size) {  // a key code the terminal's table knew
      const int code = codes.f0 + data[++i] % 16;
      check(filter.feed({true, static_cast<std::uint32_t>(code)}));
    } else if (data[i] == 0xFE) {  // the input pauses
      if (filter.sequence_pending()) check(filter.nothing_follows());
    } else {
      check(filter.feed({false, data[i]}));
    }
  }
  // A string terminator, a final byte and a pause end whatever was open.
  for (const std::uint32_t c : {27u, static_cast<std::uint32_t>('\\'), 27u, 0x40u})
    check(filter.feed({false, c}));
  if (filter.sequence_pending()) check(filter.nothing_follows());
  for (const std::uint32_t c : {7u, 0x40u, 0x40u, 0x40u}) check(filter.feed({false, c}));
  const std::optional<std::string> plain = filter.feed({false, 'A'});
  if (!plain || *plain != "A") std::abort();
  return 0;
}
