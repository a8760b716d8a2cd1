// Every output a run's sheets can go to, in one table: a file's suffix (any
// case), the characters its lines are written in, whether it has pages, and
// the writer that makes it. The command line picks its output here; the
// console's file device takes a text file's characters from the row of the
// name's suffix. A new output form is one more row (and its writer, when no
// writer of the table makes it).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/output/paged_writers.h"
#include "toolkit/output/text_writers.h"
#include "toolkit/output/writer.h"

namespace pt::output {

// What a file output holds, by the suffix of its name.
enum class FileForm { Cap, Pdf, Text };

struct OutputForm {
  std::string_view suffix;  // a file's name ends in it; "" for an output that is not a file
  CharacterForm characters;
  bool has_pages;  // its lines are fed through the page marks
  std::unique_ptr<Writer> (*make_writer)(CharacterForm characters, const WriterTarget& target);
};

struct FileOutput {
  FileForm form;
  OutputForm output;
};

// In the order the command line's usage names them.
inline constexpr FileOutput kFileOutputs[] = {
    {FileForm::Cap, {".CAP", CharacterForm::Cp437CrLf, false, make_text_file_writer}},
    {FileForm::Pdf, {".pdf", CharacterForm::Cp437CrLf, true, make_pdf_file_writer}},
    // The .CAP text for a UTF-8 system, read without iconv.
    {FileForm::Text, {".txt", CharacterForm::Utf8Lf, false, make_text_file_writer}},
};

inline constexpr OutputForm kStandardOutput = {"", CharacterForm::Cp437CrLf, false,
                                               make_stream_writer};
inline constexpr OutputForm kPrinterJob = {"", CharacterForm::Cp437CrLf, true, make_printer_writer};

constexpr const OutputForm& file_output(FileForm form) {
  for (const FileOutput& file : kFileOutputs)
    if (file.form == form) return file.output;
  throw "every file form has its row";
}

// The row whose suffix ends the name, in any case; nullptr when none does.
const FileOutput* file_output_named(std::string_view name);

// The characters a device that writes bytes as they come (the console's
// file) writes a file of this name in: its row's, when the row is a text
// without pages; CP437 with CR LF for any other name.
CharacterForm streamed_characters_of(std::string_view name);

}  // namespace pt::output
