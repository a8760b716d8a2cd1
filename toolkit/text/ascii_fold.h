// ASCII case folding: only A-Z and a-z change. A locale must not make two
// different byte strings equal, nor touch the bytes of a code page.
#pragma once

#include <string>
#include <string_view>

namespace pt {

constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_upper(std::string_view text);
std::string ascii_lower(std::string_view text);

// Whether a and b are the same text when small letters count as capitals.
bool equals_folded(std::string_view a, std::string_view b);

// Whether text ends in suffix, small letters counting as capitals.
bool ends_with_folded(std::string_view text, std::string_view suffix);

}  // namespace pt
