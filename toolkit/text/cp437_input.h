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
};

// The CP437 byte to put in a fault's place and read on; none to stop there.
using FaultChoice = std::function<std::optional<char>(const CharacterFault&)>;

// A refill over one pass of stream that gives its text as CP437. Deciding
// costs nothing until the first byte above 127: the bytes before it are the
// same in both, so the whole file is looked at then (a pass of its own) and
// the reading goes on from there as what it is. Without a choice, a fault
// stops the reading: a "?" comes in its place, then the refill fails with
// EILSEQ, so that an item reader fails inside the item that holds it.
ItemReader::Refill cp437_text(const ByteStream& stream, TextInput input,
                              std::shared_ptr<TextReading> reading, FaultChoice choice = nullptr);

}  // namespace pt
