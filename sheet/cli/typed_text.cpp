#include "sheet/cli/typed_text.h"

#include <algorithm>

#include "sheet/core/match_request.h"
#include "toolkit/text/cp437.h"
#include "toolkit/text/cp437_case.h"
#include "toolkit/text/utf8.h"

namespace pt::sheet {

namespace {

// UTF-8 with at least one character above ASCII; text that is not UTF-8
// is taken to be CP437 already.
bool IsUtf8AboveAscii(std::string_view text) {
  bool above = false;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = next_code_point(text, i);
    if (step.error != Utf8Error::None) return false;
    above = above || step.code_point >= 0x80;
    i += step.length;
  }
  return above;
}

std::optional<std::string> Converted(std::string_view typed, std::string& lacking,
                                     bool small_for_missing_capital) {
  if (!IsUtf8AboveAscii(typed)) return std::string(typed);
  std::string out;
  for (std::size_t i = 0; i < typed.size();) {
    const Utf8Step step = next_code_point(typed, i);
    int b = unicode_to_cp437(step.code_point);
    if (b < 0 && small_for_missing_capital) b = cp437_small_for_missing_capital(step.code_point);
    if (b < 0) {
      lacking = std::string(typed.substr(i, step.length));
      return std::nullopt;
    }
    out.push_back(static_cast<char>(b));
    i += step.length;
  }
  return out;
}

}  // namespace

std::optional<std::string> TypedInCp437(std::string_view typed, std::string& lacking) {
  return Converted(typed, lacking, false);
}

std::optional<std::string> TypedForFolding(std::string_view typed) {
  std::string lacking;
  return Converted(typed, lacking, true);
}

TypedDate DateOf(std::string_view typed) {
  TypedDate typed_date;
  // Blanks around a date are a typing slip; a blank date is no date, so the
  // sheet keeps its write-in line.
  const std::size_t first = typed.find_first_not_of(' ');
  typed = first == std::string_view::npos
              ? std::string_view()
              : typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  // A control character would steer the printer or the terminal; a C1 one
  // typed in UTF-8 has no CP437 byte and is told as lacking below.
  if (std::any_of(typed.begin(), typed.end(),
                  [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
    typed_date.date_error = "has a control character";
    return typed_date;
  }
  std::string lacking;
  const std::optional<std::string> date = TypedInCp437(typed, lacking);
  if (!date) {
    typed_date.date_error = "has \"" + lacking + "\", which the league's characters (CP437) lack";
  } else if (date->size() > kLongestDate) {
    typed_date.date_error = "is longer than " + std::to_string(kLongestDate) + " characters";
  } else {
    typed_date.date = *date;
  }
  return typed_date;
}

}  // namespace pt::sheet
