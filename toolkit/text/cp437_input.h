// A file's text read as CP437 bytes, whatever it was saved in: a UTF-8 file
// (an editor's) is converted as it is read, a CP437 one passes as it is.
// What the programs hold and print is CP437, so a character the code page
// lacks cannot be read.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/text/byte_stream.h"

namespace pt {

// A character of a UTF-8 file that its CP437 reading cannot take.
struct CharacterFault {
  long line = 0;            // from 1; a line ends in CR LF, CR or LF
  std::string bytes;        // as they stand in the file
  char32_t code_point = 0;  // what they stand for, when they are UTF-8
  bool not_utf8 = false;    // they are no UTF-8 sequence; else CP437 lacks the character
};

enum class TextInput {
  Cp437,   // the bytes as they stand
  Utf8,    // UTF-8, converted
  Decide,  // UTF-8 when the file begins with the byte-order mark or when it
           // reads as UTF-8 text as a whole (text_encoding.h), else CP437
};

// What a reading found, shared by its refill and whoever reads through it.
struct TextReading {
  bool utf8 = false;                      // the text is UTF-8 (set once it is known)
  bool byte_order_mark = false;           // the UTF-8 mark began it; it is not passed on
  std::optional<CharacterFault> stopped;  // the character the reading stopped at
  // A file bigger than a read is converted as UTF-8 from its first byte
  // above 127 on, before it is known to be UTF-8 (tentative); when it turns
  // out not to be, the reading fails with EILSEQ and the file must be read
  // again from its start with TextInput::Cp437 (read_again).
  bool tentative = false;
  bool read_again = false;
};

// The CP437 byte to put in a fault's place and read on; none to stop there.
using FaultChoice = std::function<std::optional<char>(const CharacterFault&)>;

// A refill over one pass of stream that gives its text as CP437. Deciding
// costs nothing until the first byte above 127: the bytes before it are the
// same in both. A CP437 file mostly tells at that byte (no UTF-8 sequence)
// and passes on as it stands; else the reading goes on converting while it
// decides. A fault is only one of a UTF-8 file: one met before the file is
// known is decided on the whole file first (a pass of its own). Without a
// choice, a fault stops the reading: a "?" comes in its place, then the
// refill fails with EILSEQ, so that an item reader fails inside the item
// that holds it.
ItemReader::Refill cp437_text(const ByteStream& stream, TextInput input,
                              std::shared_ptr<TextReading> reading, FaultChoice choice = nullptr);

// Whether the file of a reading its reader is done with (at its end or
// stopped before) must be read again as CP437: a reading stopped while
// tentative is decided here, on the whole file.
bool read_again_as_cp437(const ByteStream& stream, TextReading& reading);

}  // namespace pt
