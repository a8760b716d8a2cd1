// How a DOS attribute byte (background * 16 + foreground, DOS colour order)
// is shown on a curses terminal, and the colour pairs that takes.
#pragma once

#include <array>
#include <cstdint>

namespace pt::terminal {

// What the terminal offers: has_colors() and COLORS.
struct TerminalColours {
  bool has_colour = true;
  int colours = 8;
};

struct CellStyle {
  int fg = 7;  // curses colour numbers; meaningless without colour
  int bg = 0;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool blank = false;  // draw a space instead of the character
  bool operator==(const CellStyle&) const = default;
};

// DOS colour 0-7 (blue in bit 0) as the curses/ANSI colour (red in bit 0).
constexpr int curses_colour(int dos) {
  constexpr std::array<int, 8> map = {0, 4, 2, 6, 1, 5, 3, 7};
  return map[static_cast<std::size_t>(dos & 7)];
}

CellStyle style_for(std::uint8_t attr, TerminalColours terminal);

// Colour pairs, handed out on first use. White on black is pair 0: curses
// leaves the terminal in pair 0 after every update, and without
// use_default_colors pair 0 is white on black written out as such, so the
// terminal's own default colours never show through. In any other pair the
// programs' commonest colours would cost a colour change into that pair and
// one back to pair 0 at every update: 34 bytes around a typed character.
class PairTable {
 public:
  explicit PairTable(int pair_count);

  struct Lookup {
    int pair;     // 0 when the pairs ran out
    bool is_new;  // the caller must init_pair it
  };
  Lookup pair_for(int fg, int bg);

 private:
  std::array<int, 16 * 8> pairs_{};  // by fg * 8 + bg; 0: not handed out
  int pair_count_;
  int next_ = 1;
};

}  // namespace pt::terminal
