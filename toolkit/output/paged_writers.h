// The outputs made of every page at once, whose writers gather the lines
// and their page marks first: a PDF file and a print job.
#pragma once

#include <memory>

#include "toolkit/output/text_writers.h"
#include "toolkit/output/writer.h"

namespace pt::output {

// A PDF on target.job's paper ("" for the system's) at target.path. At the
// finish the target is opened first, so a file that may not be written is
// told as such before the print module is loaded; the file takes its name
// only once it is whole, and a paper that is not known makes none.
std::unique_ptr<Writer> make_pdf_file_writer(CharacterForm characters, const WriterTarget& target);

// One job of the printer that target.make_printer makes at the finish, on
// target.job's paper and copies: every line with CR LF, the pages marked,
// a form feed at the end when target.eject_page.
std::unique_ptr<Writer> make_printer_writer(CharacterForm characters, const WriterTarget& target);

}  // namespace pt::output
