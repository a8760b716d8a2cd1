// Turns what wget_wch delivers into the key texts of keys.h. The table of
// curses key codes is data in key_decoder.cpp; this header needs no curses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pt::terminal {

// One result of wget_wch: a typed character, or a curses key code (KEY_UP...).
struct RawKey {
  bool is_key_code = false;  // wget_wch returned KEY_CODE_YES
  std::uint32_t value = 0;
};

// The key text, or nothing for keys the programs do not use (KEY_RESIZE included).
std::optional<std::string> decode_key(RawKey raw);

// The curses codes behind the table, for code built without the curses header.
struct CursesKeyCodes {
  int f0, up, down, left, right, home, end, page_up, page_down, insert, del;
  int enter, backspace, resize, f11, tab_back, mouse;
};
const CursesKeyCodes& curses_key_codes();

}  // namespace pt::terminal
