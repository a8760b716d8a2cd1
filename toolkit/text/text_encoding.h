// Whether a file holds UTF-8 text, decided on the whole file: only when every
// byte above 127 is in a well-formed UTF-8 sequence. A sequence of three or
// four bytes (a box line, U+FFFD, CJK, an emoji; not the byte-order mark's
// U+FEFF) then makes it UTF-8 on its own, since CP437 text almost never
// spells one; a file of two-byte
// sequences alone is UTF-8 only when each is a letter, a mark, punctuation
// or a sign. CP437 text that happens to hold such a pair somewhere (the box
// corner C9 before the line CD, say) is not UTF-8, since its other high
// bytes are no such sequences.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/text/byte_stream.h"
#include "toolkit/text/utf8.h"

namespace pt {

// The verdict on a file's sequences, taken one after another from its start.
class Utf8Verdict {
 public:
  // False once the file cannot be UTF-8: a byte in no well-formed sequence.
  bool take(const Utf8Step& step);
  // Whether the sequences taken so far make the file UTF-8.
  bool utf8() const { return seen_ && (long_seen_ || !odd_); }

 private:
  bool seen_ = false;       // a sequence was taken
  bool long_seen_ = false;  // one of three or four bytes (but U+FEFF)
  bool odd_ = false;        // one that is no letter, mark or sign
};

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

// utf8_text_in's verdict alone, without the lines: what the load needs.
bool reads_as_utf8(const ByteStream& stream, bool byte_order_mark);
// The same of the bytes in hand, the whole file or its rest from a place
// before which every byte is plain.
bool reads_as_utf8(std::string_view rest);

// The line, from 1, of the byte at `offset` of the stream.
long line_at(const ByteStream& stream, std::size_t offset);

// Where the plain text from `from` on ends: the first byte above 127 or of
// code 26, or the end (eight bytes at a time: a league file is mostly plain).
std::size_t plain_run_end(std::string_view text, std::size_t from);

// The line ends in the plain text [from, to): a CR LF, a CR or an LF counts
// once. after_cr: whether the byte before `from` is a CR; then the last one's.
// Sixteen bytes at a time with the wide scan of separator_scan.h.
long line_ends(std::string_view text, std::size_t from, std::size_t to, bool& after_cr);

// Whether the stream begins with the UTF-8 byte-order mark EF BB BF.
bool begins_with_byte_order_mark(const ByteStream& stream);

}  // namespace pt
