// The pages of every PDF the programs make, worked out in one place: the
// paper, the margins, the font and the title.
#pragma once

#include <optional>
#include <string>

#include "toolkit/pdf/page_layout.h"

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
};

// The printer's paper with at least the default margins, else the system's
// paper (libpaper: PAPERSIZE or /etc/papersize), else A4.
PageLayout PageSetUp(const PageChoice& choice);

}  // namespace pt::pdf
