#include "toolkit/terminal/key_decoder.h"

#include <curses.h>

#include <array>

#include "toolkit/console/keys.h"
#include "toolkit/text/cp437.h"

namespace pt::terminal {
namespace {

struct KeyEntry {
  int code;
  std::string text;
};

// Curses key code -> key text. The keypad's corner keys (A1, A3, C1, C3) and
// the vt220 Find/Select keys are where some terminals send Home/End/PgUp/PgDn.
// Where a terminal's corner keys are its application-mode digits (ESC O w is
// A1 for xterm), the backend leaves those sequences unbound, so that they
// reach keypad_key as the digits they are and these codes mean the corners.
const std::array<KeyEntry, 26>& key_table() {
  using namespace keys;
  static const std::array<KeyEntry, 26> table = {{
      {KEY_F(1), function_key(1)},   {KEY_F(2), function_key(2)}, {KEY_F(3), function_key(3)},
      {KEY_F(4), function_key(4)},   {KEY_F(5), function_key(5)}, {KEY_F(6), function_key(6)},
      {KEY_F(7), function_key(7)},   {KEY_F(8), function_key(8)}, {KEY_F(9), function_key(9)},
      {KEY_F(10), function_key(10)}, {KEY_HOME, extended(Home)},  {KEY_A1, extended(Home)},
      {KEY_FIND, extended(Home)},    {KEY_UP, extended(Up)},      {KEY_PPAGE, extended(PgUp)},
      {KEY_A3, extended(PgUp)},      {KEY_LEFT, extended(Left)},  {KEY_RIGHT, extended(Right)},
      {KEY_END, extended(End)},      {KEY_C1, extended(End)},     {KEY_SELECT, extended(End)},
      {KEY_DOWN, extended(Down)},    {KEY_NPAGE, extended(PgDn)}, {KEY_C3, extended(PgDn)},
      {KEY_IC, extended(Ins)},       {KEY_DC, extended(Del)},
  }};
  return table;
}

std::optional<std::string> decode_code(int code) {
  if (code == KEY_ENTER) return keys::kEnter;
  if (code == KEY_BACKSPACE) return keys::kBackspace;
  for (const auto& entry : key_table())
    if (entry.code == code) return entry.text;
  return std::nullopt;
}

std::optional<std::string> decode_char(std::uint32_t ch) {
  switch (ch) {
    case '\r':
    case '\n':
      return keys::kEnter;
    case 27:
      return keys::kEsc;
    case 8:
    case 127:
      return keys::kBackspace;
    case '\t':
      return std::string("\t");
  }
  if (ch >= 0x20 && ch < 0x7f) return std::string(1, static_cast<char>(ch));
  // A typed letter such as é arrives as its CP437 byte. Glyphs that live on
  // the control codes (♪ is 13) are not typed keys: taking them would turn
  // them into ENTER and friends.
  if (ch >= 0x80) {
    int byte = unicode_to_cp437(static_cast<char32_t>(ch));
    if (byte >= 0x80) return std::string(1, static_cast<char>(byte));
  }
  return std::nullopt;
}

// Application-mode keypad: the final byte after ESC O, and the key it types.
struct KeypadEntry {
  char final_byte;
  char typed;
};
constexpr std::array<KeypadEntry, 18> kKeypad = {{
    {'p', '0'},
    {'q', '1'},
    {'r', '2'},
    {'s', '3'},
    {'t', '4'},
    {'u', '5'},
    {'v', '6'},
    {'w', '7'},
    {'x', '8'},
    {'y', '9'},
    {'k', '+'},
    {'m', '-'},
    {'n', '.'},
    {'l', ','},
    {'j', '*'},
    {'o', '/'},
    {'X', '='},
    {'M', '\r'},
}};

}  // namespace

std::optional<std::string> keypad_key(std::uint32_t final_byte) {
  for (const KeypadEntry& entry : kKeypad)
    if (static_cast<unsigned char>(entry.final_byte) == final_byte)
      return decode_char(static_cast<unsigned char>(entry.typed));
  return std::nullopt;
}

const std::string& keypad_finals() {
  static const std::string finals = [] {
    std::string out;
    for (const KeypadEntry& entry : kKeypad) out += entry.final_byte;
    return out;
  }();
  return finals;
}

std::optional<std::string> decode_key(RawKey raw) {
  return raw.is_key_code ? decode_code(static_cast<int>(raw.value)) : decode_char(raw.value);
}

const CursesKeyCodes& curses_key_codes() {
  static const CursesKeyCodes codes{
      KEY_F0,    KEY_UP, KEY_DOWN, KEY_LEFT,  KEY_RIGHT,     KEY_HOME,   KEY_END,   KEY_PPAGE,
      KEY_NPAGE, KEY_IC, KEY_DC,   KEY_ENTER, KEY_BACKSPACE, KEY_RESIZE, KEY_F(11), KEY_BTAB,
      KEY_MOUSE, KEY_A1, KEY_A3,   KEY_B2,    KEY_C1,        KEY_C3};
  return codes;
}

}  // namespace pt::terminal
