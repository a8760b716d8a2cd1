// How a CP437 code is drawn. In a UTF-8 locale: its Unicode glyph
// (kCp437ToUnicode). Otherwise: a character of the terminal's line-drawing
// set (double lines become single ones), else a close ASCII character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pt::terminal {

// The alternate-set characters the fallback uses (curses ACS_ names).
enum class LineGlyph : std::uint8_t {
  None,
  HLine,
  VLine,
  ULCorner,
  URCorner,
  LLCorner,
  LRCorner,
  LTee,
  RTee,
  BTee,
  TTee,
  Plus,
  Block,
  CkBoard,
  Degree,
  PlusMinus,
  Bullet,
  LessEqual,
  GreaterEqual,
  Pi,
  Sterling,
  Diamond,
  UArrow,
  DArrow,
  LArrow,
  RArrow,
};

LineGlyph line_glyph(std::uint8_t code);

// Printable ASCII for every code; the last resort and the text form.
char ascii_glyph(std::uint8_t code);

// A row of CP437 bytes as text for the terminal: UTF-8 glyphs or ASCII,
// trailing blanks dropped.
std::string row_for_terminal(std::string_view cp437, bool utf8);

}  // namespace pt::terminal
