// Whether a file holds UTF-8 text, decided on the whole file: it does only
// when every byte above 127 is in a well-formed UTF-8 sequence of a letter,
// a mark, punctuation or a box line. CP437 text that happens to hold such a
// pair somewhere (the box corner C9 before the line CD, say) is not UTF-8,
// since its other high bytes are no such sequences.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/text/byte_stream.h"

namespace pt {

struct Utf8Text {
  long line = 0;            // the first line that holds UTF-8, from 1
  std::string bytes;        // its first sequence
  char32_t code_point = 0;  // and what it stands for
  long more_lines = 0;      // the later lines that hold UTF-8
};

// The bytes after a code 26 are not read, and are not looked at; a
// byte-order mark at the start is skipped when there is one. None when the
// file is not UTF-8 text, or holds no byte above 127.
std::optional<Utf8Text> utf8_text_in(const ByteStream& stream, bool byte_order_mark);

// Where the plain text from `from` on ends: the first byte above 127 or of
// code 26, or the end (eight bytes at a time: a league file is mostly plain).
std::size_t plain_run_end(std::string_view text, std::size_t from);

// The line ends in the plain text [from, to): a CR LF, a CR or an LF counts
// once. after_cr: whether the byte before `from` is a CR; then the last one's.
long line_ends(std::string_view text, std::size_t from, std::size_t to, bool& after_cr);

// Whether the stream begins with the UTF-8 byte-order mark EF BB BF.
bool begins_with_byte_order_mark(const ByteStream& stream);

}  // namespace pt
