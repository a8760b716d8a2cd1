/*
 * Folds whole strings with the one-character overloads from the header, and builds the suffix test
 * on the equality test.
 */
#include "toolkit/text/ascii_fold.h"

namespace pt {

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool equals_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

bool ends_with_folded(std::string_view text, std::string_view suffix) {
  // The length test comes first: for a suffix longer than text the unsigned subtraction would wrap
  // around.
  return text.size() >= suffix.size() &&
         equals_folded(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace pt
