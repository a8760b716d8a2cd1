// What a run asks of the pages of its PDF: the title, the font, the paper
// named and the printer's own paper. The print module lays the pages out
// from it (pdf::PageSetUp).
#pragma once

#include <optional>
#include <string>

#include "toolkit/services/page_layout.h"

namespace pt::pdf {

// What a printer asks for: its default paper, and how near each edge it can
// print.
struct PrinterPaper {
  PageSize size;
  double margin = 0;
};

struct PageChoice {
  std::string title;  // the document's title in its metadata
  std::string font = kDefaultFont;
  // The destination's paper, when its spooler names one.
  std::optional<PrinterPaper> printer_paper;
  // A paper named for the run ("A4", "letter"); "" for none. A name that
  // the print module's paper check (pdf::UnknownPaper) refuses is not used.
  std::string paper = {};
};

}  // namespace pt::pdf
