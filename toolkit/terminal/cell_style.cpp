#include "toolkit/terminal/cell_style.h"

namespace pt::terminal {

CellStyle style_for(std::uint8_t attr, TerminalColours terminal) {
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  CellStyle style;
  if (terminal.has_colour) {
    const bool bright = fg >= 8;
    style.fg = curses_colour(fg) + (bright && terminal.colours >= 16 ? 8 : 0);
    style.bg = curses_colour(bg);
    style.bold = bright && terminal.colours < 16;
    // Bold black is black on most eight-colour terminals: dark grey is drawn
    // as the grey that shows on its background instead.
    if (fg == 8 && terminal.colours < 16) {
      style.fg = style.bg == 7 ? 0 : 7;
      style.bold = false;
    }
    return style;
  }
  // Without colour what matters must stay visible. The body of a menu box
  // (white on blue) is plain, so that the highlight bar, a coloured
  // background, stands out in reverse video; the title bar and the pin are
  // reverse too, the pin's red band (black on red) a gap in it. A bright
  // foreground is bold, except the dark grey of prompt frames, which stays
  // plain so the message inside is the one that stands out; red on black
  // (error text) is bold and underlined; text in its own background colour
  // stays invisible.
  style.reverse = bg != 0 && bg != 1 && !(bg == 4 && fg == 0);
  style.bold = fg > 8;
  if (bg == 0 && (fg & 7) == 4) style.bold = style.underline = true;
  style.blank = fg == bg;
  return style;
}

PairTable::PairTable(int pair_count) : pair_count_(pair_count) {}

PairTable::Lookup PairTable::pair_for(int fg, int bg) {
  fg &= 15;
  bg &= 7;
  if (fg == 7 && bg == 0) return {0, false};
  int& slot = pairs_[static_cast<std::size_t>(fg * 8 + bg)];
  if (slot != 0) return {slot, false};
  if (next_ >= pair_count_) return {0, false};
  slot = next_++;
  return {slot, true};
}

}  // namespace pt::terminal
