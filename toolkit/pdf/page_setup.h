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
  // A paper named for the run ("A4", "letter"); "" for none. A name that
  // UnknownPaper (paper_size.h) refuses is not used.
  std::string paper = {};
};

// The paper named, else the printer's paper, else the system's paper
// (libpaper: PAPERSIZE or /etc/papersize), else A4; with at least the
// default margins and those the printer needs.
PageLayout PageSetUp(const PageChoice& choice);

}  // namespace pt::pdf
