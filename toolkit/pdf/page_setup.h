// The pages of every PDF the programs make, worked out in one place: the
// paper, the margins, the font and the title.
#pragma once

#include "toolkit/services/page_choice.h"
#include "toolkit/services/page_layout.h"

namespace pt::pdf {

// The paper named, else the printer's paper, else the system's paper
// (libpaper: PAPERSIZE or /etc/papersize), else A4; with at least the
// default margins and those the printer needs. A match whose sheets share a
// page is set smaller where it must, down to kSmallestMatchSize.
PageLayout PageSetUp(const PageChoice& choice);

}  // namespace pt::pdf
