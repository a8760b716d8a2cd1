#include "toolkit/terminal/glyphs.h"

#include <array>

#include "toolkit/text/cp437.h"

namespace pt::terminal {
namespace {

// ASCII stand-ins for codes 0-31 and 127-255, in rows of 16 codes.
constexpr std::string_view kLow =
    " oo****.#o#*****"   // 0-15    ☺☻♥♦♣♠•◘○◙♂♀♪♫☼
    "><|!PS_|^v><L-^v";  // 16-31  ►◄↕‼¶§▬↨↑↓→←∟↔▲▼
constexpr std::string_view kHigh =
    "^"                  // 127    ⌂
    "CueaaaaceeeiiiAA"   // 128    ÇüéâäàåçêëèïîìÄÅ
    "EaAooouuyOUcLYPf"   // 144    ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
    "aiounNao?--%%!<>"   // 160    áíóúñÑªº¿⌐¬½¼¡«»
    "###|++++++|+++++"   // 176    ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    "++++-++++++++=++"   // 192    └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    "+++++++++++#####"   // 208    ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    "aBGpSsutFOOd8fen"   // 224    αßΓπΣσµτΦΘΩδ∞φε∩
    "=+><()/~o..vn2# ";  // 240    ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■
// A dropped or doubled character in a row would shift the glyphs after it; a wrong total stops the
// build.
static_assert(kLow.size() == 32 && kHigh.size() == 129);

constexpr std::array<LineGlyph, 256> make_line_table() {
  using L = LineGlyph;
  // Zeroed entries are LineGlyph::None, so that enumerator must stay first.
  std::array<L, 256> t{};
  auto set = [&t](std::string_view codes, L glyph) {
    // Where char is signed, 0xB3 is negative and would index before the table without the cast.
    for (char c : codes) t[static_cast<unsigned char>(c)] = glyph;
  };
  // Lines and corners by the shape they have, whatever their weight.
  set("\xB3\xBA", L::VLine);              // │║
  set("\xC4\xCD", L::HLine);              // ─═
  set("\xDA\xC9\xD5\xD6", L::ULCorner);   // ┌╔╒╓
  set("\xBF\xBB\xB8\xB7", L::URCorner);   // ┐╗╕╖
  set("\xC0\xC8\xD4\xD3", L::LLCorner);   // └╚╘╙
  set("\xD9\xBC\xBE\xBD", L::LRCorner);   // ┘╝╛╜
  set("\xC3\xCC\xC6\xC7", L::LTee);       // ├╠╞╟
  set("\xB4\xB9\xB5\xB6", L::RTee);       // ┤╣╡╢
  set("\xC1\xCA\xCF\xD0", L::BTee);       // ┴╩╧╨
  set("\xC2\xCB\xD1\xD2", L::TTee);       // ┬╦╤╥
  set("\xC5\xCE\xD8\xD7", L::Plus);       // ┼╬╪╫
  set("\xDB\xDC\xDD\xDE\xDF", L::Block);  // █▄▌▐▀
  set("\xB0\xB1\xB2", L::CkBoard);        // ░▒▓
  set("\xF8", L::Degree);                 // °
  set("\xF1", L::PlusMinus);              // ±
  set("\x07\xF9\xFA\xFE", L::Bullet);     // •∙·■
  set("\xF3", L::LessEqual);              // ≤
  set("\xF2", L::GreaterEqual);           // ≥
  set("\xE3", L::Pi);                     // π
  set("\x9C", L::Sterling);               // £
  set("\x04", L::Diamond);                // ♦
  set("\x18\x1E", L::UArrow);             // ↑▲
  set("\x19\x1F", L::DArrow);             // ↓▼
  set("\x1B\x11", L::LArrow);             // ←◄
  set("\x1A\x10", L::RArrow);             // →►
  return t;
}
constexpr auto kLineTable = make_line_table();

}  // namespace

LineGlyph line_glyph(std::uint8_t code) { return kLineTable[code]; }

char ascii_glyph(std::uint8_t code) {
  if (code < 32) return kLow[code];
  if (code < 127) return static_cast<char>(code);
  // The table starts at 127: code 219 (█) reads index 92, a '#'.
  return kHigh[code - 127u];
}

std::string row_for_terminal(std::string_view cp437, bool utf8) {
  // Codes 0, 32 and 255 all count as blank here, in UTF-8 mode too; a row of nothing else becomes
  // empty, while blanks between glyphs stay.
  std::size_t end = cp437.size();
  while (end > 0 && ascii_glyph(static_cast<std::uint8_t>(cp437[end - 1])) == ' ') --end;
  cp437 = cp437.substr(0, end);
  if (utf8) return cp437_to_utf8(cp437);
  std::string out;
  // One character per code, so columns keep their places.
  for (char c : cp437) out.push_back(ascii_glyph(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace pt::terminal
