// Numbers as the programs know them: single precision, with their own text
// form ("number_text") and reading ("text_number").
#pragma once

#include <string>
#include <string_view>

namespace pt {

// Decimal text of a value: a leading blank when it is not negative (a minus
// sign otherwise), the value rounded to 7 significant digits, no trailing
// zeros, no 0 before the point (" .5"). The exponent form (" 1.5E+10",
// " 1E-10": mantissa, E, sign, two or more exponent digits) is used from
// 10 000 000 on, and for small values whose plain form would need more than
// 7 digits after the point (" .0000001" but " 1.5E-07", " .3333333" but
// " 3.333333E-02"). Infinities are clamped to the largest finite value of
// their sign, NaN and negative zero are written as " 0".
std::string number_text(float value);

// The number at the start of a text: blanks skipped, then an optional sign,
// digits with at most one point, an optional exponent (E or D, sign, digits),
// as far as it goes. 0 when the text does not begin with a number. Values
// beyond the single-precision range become the largest finite value.
float text_number(std::string_view text);

// Nearest whole number, halves to the even neighbour (32.5 -> 32, 33.5 -> 34).
// Values beyond the int range clamp to its ends; NaN gives 0.
int to_integer(float value);

}  // namespace pt
