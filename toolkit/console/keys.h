// Key texts as poll_key returns them: one character for an ordinary key, or
// code 0 followed by the PC scan code for an extended key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pt::keys {

inline const std::string kEnter = "\r";
inline const std::string kEsc = "\x1b";
inline const std::string kBackspace = "\b";
inline const std::string kTab = "\t";

// PC scan codes of the extended keys the terminal backends decode.
enum Scan : unsigned char {
  F1 = 59,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10 = 68,
  Home = 71,
  Up = 72,
  PgUp = 73,
  Left = 75,
  Right = 77,
  End = 79,
  Down = 80,
  PgDn = 81,
  Ins = 82,
  Del = 83,
};

inline std::string extended(unsigned char scan) {
  return std::string{'\0', static_cast<char>(scan)};
}
inline std::string function_key(int n) { return extended(static_cast<unsigned char>(F1 + n - 1)); }

// A paste arrives as one key text: code 0, a mark no scan code has, and the
// pasted characters. Only a field types them; to every other reader it is a
// key it does not know.
inline constexpr char kPasteMark = '\xff';
inline std::string pasted(std::string_view text) {
  return std::string{'\0', kPasteMark} + std::string(text);
}
// The characters of a paste's key text, or nothing for any other key.
inline std::optional<std::string_view> pasted_text(std::string_view key) {
  if (key.size() < 2 || key[0] != '\0' || key[1] != kPasteMark) return std::nullopt;
  return key.substr(2);
}

// The function key number 1-10 of a key text, or 0 when it is no function key.
inline int function_key_number(std::string_view key) {
  if (key.size() != 2 || key[0] != '\0') return 0;
  auto scan = static_cast<unsigned char>(key[1]);
  return (scan >= F1 && scan <= F10) ? scan - F1 + 1 : 0;
}

}  // namespace pt::keys
