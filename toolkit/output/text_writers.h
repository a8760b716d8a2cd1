// The outputs that take the sheets as text, line by line as they are made,
// so that a run's memory is that of one line however long it is: a file
// and a stream (standard output).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/output/writer.h"

namespace pt::output {

enum class CharacterForm {
  Cp437CrLf,  // code page 437, CR LF after every line, as the print menu writes a .CAP
  Utf8Lf,     // the same text in UTF-8 with LF line ends
};

// CP437 bytes (a line or a part of one, without its end) in the form's
// characters: the bytes themselves, or their UTF-8 made in room.
std::string_view encoded(CharacterForm form, std::string_view cp437, std::string& room);
std::string_view line_end(CharacterForm form);

// A file that takes the path's place only when finished whole; until then
// a signal that ends the program removes what was written.
std::unique_ptr<Writer> make_text_file_writer(CharacterForm characters, const WriterTarget& target);
// target.stream, flushed at the finish; a failure's note is the system's
// words for it.
std::unique_ptr<Writer> make_stream_writer(CharacterForm characters, const WriterTarget& target);

}  // namespace pt::output
