/*
 * Turns a page choice into a layout, taking the paper from the first source that yields one and
 * otherwise keeping PageLayout's own.
 */
#include "toolkit/pdf/page_setup.h"

#include <algorithm>

#include "toolkit/pdf/paper_size.h"

namespace pt::pdf {

PageLayout PageSetUp(const PageChoice& choice) {
  PageLayout layout;
  const std::optional<PageSize> named =
      choice.paper.empty() ? std::nullopt : PaperSizeNamed(choice.paper);
  // The printer's margins hold whichever paper it is given.
  if (choice.printer_paper) layout.margin = std::max(layout.margin, choice.printer_paper->margin);
  // A name libpaper does not know gives nothing, so the choice falls through to the printer's
  // paper.
  if (named) {
    layout.paper = *named;
  } else if (choice.printer_paper) {
    layout.paper = choice.printer_paper->size;
  } else if (std::optional<PageSize> paper = SystemPaperSize()) {
    layout.paper = *paper;
  }
  layout.font = choice.font;
  layout.title = choice.title;
  layout.smallest_match_size = pdf::kSmallestMatchSize;
  return layout;
}

}  // namespace pt::pdf
