// The outputs made of pages: a PDF file, each page written as soon as it is
// set, and a print job, whose lines are kept in a temporary file until the
// job is made at the finish.
#pragma once

#include <memory>
#include <string>

#include "toolkit/output/text_writers.h"
#include "toolkit/output/writer.h"

namespace pt::output {

// A PDF on target.job's paper ("" for the system's) at target.path. The
// target is opened first, so a file that may not be written is told as
// such (at the finish) before the print module is loaded; the file takes
// its name only once it is whole, and a paper that is not known makes none.
// A finish tells, as its notice, the matches that got a page a sheet.
std::unique_ptr<Writer> make_pdf_file_writer(CharacterForm characters, const WriterTarget& target);

// One job of the printer that target.make_printer makes at the finish, on
// target.job's paper and copies: every line with CR LF, the pages marked,
// a form feed at the end when target.eject_page. A finish tells, as its
// notice, the matches of the job's PDF that got a page a sheet.
std::unique_ptr<Writer> make_printer_writer(CharacterForm characters, const WriterTarget& target);

// What a run is told of matches whose sheets did not fit on one page even
// in the smallest type: "" for none.
std::string MatchesApartNotice(int matches);

}  // namespace pt::output
