// The sixteen colours of the screen by name, in the palette's order, and the
// attribute a cell gets from a pair of them.
#pragma once

namespace pt::color {

inline constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
                     kBrown = 6, kWhite = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10,
                     kLightCyan = 11, kLightRed = 12, kLightMagenta = 13, kYellow = 14,
                     kBrightWhite = 15;

// A cell's attribute: background * 16 + foreground.
inline constexpr int Attribute(int fg, int bg) { return bg * 16 + fg; }

// The highlight bar of the menus.
inline constexpr int kHighlightFg = kBrightWhite, kHighlightBg = kRed;
inline constexpr int kHighlightAttr = Attribute(kHighlightFg, kHighlightBg);
static_assert(kHighlightAttr == 79);

}  // namespace pt::color
