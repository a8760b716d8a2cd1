// Case folding of CP437 text: the ASCII letters and the accented letters the
// code page has in both forms (é 0x82 and É 0x90, ñ and Ñ, ...). A small
// letter whose capital the code page lacks (ê, à, ô, ...) stays itself: no
// league file can hold that capital, so there is nothing to fold it with.
#pragma once

#include <string>
#include <string_view>

namespace pt {

// The capital of a small letter that has one in CP437; any other byte as it is.
char cp437_upper(char c);
std::string cp437_upper(std::string_view text);

// For a capital letter that CP437 lacks but whose small form it has (Ê,
// U+00CA, for ê 0x88): that small form's byte, which the letter folds with;
// -1 for any other code point.
int cp437_small_for_missing_capital(char32_t cp);

}  // namespace pt
