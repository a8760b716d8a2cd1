#include "toolkit/text/numbers.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pt {

namespace {

// The longest plain form: 7 significant digits, or 7 digits after the point.
constexpr int kDigits = 7;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Significant digits kept when a text is read. Every midpoint between two
// floats has fewer (at most about 115), so the digits beyond can be folded
// into one nonzero "sticky" digit without changing the rounding.
constexpr std::size_t kKeptDigits = 160;

// Decimal exponents beyond this over- or underflow for any kept digits.
constexpr long long kExponentLimit = 100000;

// Exponent digits stop counting here: far beyond any length of text, whose
// digits shift the scale by at most their count, and still without overflow.
constexpr long long kExponentCap = 100'000'000'000'000'000;

}  // namespace

std::string number_text(float value) {
  if (std::isnan(value) || value == 0) return " 0";
  if (std::isinf(value)) value = std::copysign(FLT_MAX, value);

  // %.6e rounds to 7 significant digits exactly; the digits are picked out
  // without relying on the locale's decimal point.
  char formatted[32];
  std::snprintf(formatted, sizeof formatted, "%.6e", static_cast<double>(std::fabs(value)));
  std::string digits;
  const char* p = formatted;
  for (; *p != '\0' && *p != 'e'; ++p)
    if (is_digit(*p)) digits += *p;
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out(value < 0 ? "-" : " ");
  const int count = static_cast<int>(digits.size());
  const int after_point = count - 1 - exponent;
  if (exponent >= kDigits || after_point > kDigits) {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits, 1);
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += tail;
  } else if (exponent >= 0) {
    const int whole = exponent + 1;
    if (count <= whole) {
      out += digits;
      out.append(static_cast<std::size_t>(whole - count), '0');
    } else {
      out.append(digits, 0, static_cast<std::size_t>(whole));
      out += '.';
      out.append(digits, static_cast<std::size_t>(whole));
    }
  } else {
    out += '.';
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

float text_number(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // The value is digits * 10^scale; leading zeros carry no information.
  std::string digits;
  long long scale = 0;
  bool sticky = false;  // a nonzero digit beyond the kept ones
  bool seen_point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    if (!is_digit(c)) break;
    if (digits.size() < kKeptDigits) {
      if (!digits.empty() || c != '0') digits += c;
      if (seen_point) --scale;
    } else {
      // A dropped digit before the point still multiplies the value by ten.
      if (c != '0') sticky = true;
      if (!seen_point) ++scale;
    }
  }
  if (digits.empty()) return 0.0f;  // no number, or a zero

  // A plain decimal of at most 7 digits (an average, a count) is m / 10^k
  // with both exactly representable, and one correctly rounded division
  // gives the same float as strtof, many times faster.
  const bool exponent_letter =
      i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd');
  if (!exponent_letter && !sticky && digits.size() <= 7 && scale >= -10 && scale <= 0) {
    static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                             1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    float mantissa = 0;
    for (char c : digits) mantissa = mantissa * 10.0f + static_cast<float>(c - '0');
    const float value = mantissa / kPowersOfTen[-scale];
    return negative ? -value : value;
  }

  // An exponent counts only with at least one digit after its letter and sign.
  if (exponent_letter) {
    std::size_t j = i + 1;
    bool exp_negative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) exp_negative = text[j++] == '-';
    if (j < n && is_digit(text[j])) {
      long long exp = 0;
      for (; j < n && is_digit(text[j]); ++j)
        if (exp < kExponentCap) exp = exp * 10 + (text[j] - '0');
      scale += exp_negative ? -exp : exp;
    }
  }
  if (sticky) {
    digits += '1';
    --scale;
  }
  if (scale > kExponentLimit) scale = kExponentLimit;
  if (scale < -kExponentLimit) scale = -kExponentLimit;

  // No decimal point in this text, so the locale does not matter to strtof.
  // strtof rounds once, where strtod and a cast to float could round twice.
  char tail[24];
  std::snprintf(tail, sizeof tail, "e%lld", scale);
  digits += tail;
  float value = std::strtof(digits.c_str(), nullptr);
  if (std::isinf(value)) value = FLT_MAX;
  if (value == 0) return 0.0f;
  return negative ? -value : value;
}

int to_integer(float value) {
  if (std::isnan(value)) return 0;
  // 2^31 is exact as a float; every float below it fits after rounding.
  if (value >= 2147483648.0f) return INT_MAX;
  if (value <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(std::nearbyint(value));
}

}  // namespace pt
