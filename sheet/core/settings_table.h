// The keys of a league's settings file, one row each: what the reader
// checks, what the messages list and what docs/league-files.md describes.
// A new key is a row here and the place that uses its field.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "sheet/core/league_settings.h"

namespace pt::sheet {

enum class SettingType {
  WholeNumber,  // from low to high
  Flag,         // true or false
  Text,         // low to high printable ASCII characters
  Choice,       // one of the choices
};

// A key's value once it is checked.
struct SettingValue {
  int number = 0;          // a whole number
  bool flag = false;       // a flag
  std::string text;        // a text
  std::size_t choice = 0;  // a choice: its place among the row's choices
};

struct SettingRow {
  std::string_view table{};  // "" for a key at the top, before any table
  std::string_view key{};
  SettingType type = SettingType::WholeNumber;
  int low = 0;  // a whole number's range; a text's length
  int high = 0;
  std::span<const std::string_view> choices{};
  bool any_case = false;    // a choice may be written in any case
  std::string_view what{};  // a text: what it is, "a paper name (...)"
  bool required = false;    // its table is incomplete without it
  // As it would be written in the file; "": the key's absence is its default.
  std::string_view default_value{};
  void (*set)(LeagueSettings&, const SettingValue&) = nullptr;  // the field it sets
  std::string_view description{};
};

// Every key, in the order the messages list them.
std::span<const SettingRow> SettingRows();

}  // namespace pt::sheet
