// The characters each kind of field takes: the field editor accepts them as
// typed, and the league check asks whether a team name can be typed at all.
#pragma once

#include <string>

namespace pt {

// What the field editor accepts (see allowed_chars_for).
enum class InputMode {
  Letters,       // A-Z and *
  MF,            // M, F and *
  FreeText,      // digits, A-Z, the blank and !@#$%^&*()-+_
  Digits,        // 0-9
  Decimal,       // 0-9 and .
  YesNo,         // Y and N; + is taken as Y, - as N
  Alphanumeric,  // 0-9 and A-Z
  DigitsHNM,     // 0-9, H, N, M and .
};

// The characters the field editor accepts in an input mode. A small letter
// whose capital is in the set is taken as that capital.
const std::string& allowed_chars_for(InputMode mode);

}  // namespace pt
