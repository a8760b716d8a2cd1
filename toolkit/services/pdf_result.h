// What a PDF's making gives back: the document or why there is none, and how
// its text was laid out. The programs get it from the print module.
#pragma once

#include <string>

namespace pt::pdf {

struct PdfResult {
  std::string bytes;  // the document; empty on failure
  std::string error;  // why there is none; empty on success
  // How the text was laid out, in points.
  int pages = 0;
  int lines_per_page = 0;
  double font_size = 0;
  double pitch = 0;  // from one line's top to the next one's
  // Matches whose sheets did not fit on one page even at the layout's
  // smallest size, and so got a page a sheet.
  int matches_apart = 0;
};

}  // namespace pt::pdf
