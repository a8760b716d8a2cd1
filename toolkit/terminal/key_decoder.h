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

// The numeric keypad in application mode sends ESC O and a final byte per key
// ("ESC O q" is 1, "ESC O k" is +, "ESC O M" is ENTER): the key text the same
// key types in numeric mode, or nothing for a final byte that is no keypad key.
std::optional<std::string> keypad_key(std::uint32_t final_byte);
// Those final bytes, each once.
const std::string& keypad_finals();

// The curses codes behind the table, for code built without the curses header.
struct CursesKeyCodes {
  int f0, up, down, left, right, home, end, page_up, page_down, insert, del;
  int enter, backspace, resize, f11, tab_back, mouse;
  int a1, a3, b2, c1, c3;  // the keypad's corners and centre
};
const CursesKeyCodes& curses_key_codes();

}  // namespace pt::terminal
