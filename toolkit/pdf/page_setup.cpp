#include "toolkit/pdf/page_setup.h"

#include <algorithm>

#include "toolkit/pdf/paper_size.h"

namespace pt::pdf {

PageLayout PageSetUp(const PageChoice& choice) {
  PageLayout layout;
  const std::optional<PageSize> named =
      choice.paper.empty() ? std::nullopt : PaperSizeNamed(choice.paper);
  if (choice.printer_paper) {
    layout.paper = choice.printer_paper->size;
    layout.margin = std::max(layout.margin, choice.printer_paper->margin);
  } else if (std::optional<PageSize> paper = SystemPaperSize()) {
    layout.paper = *paper;
  }
  if (named) layout.paper = *named;
  layout.font = choice.font;
  layout.title = choice.title;
  return layout;
}

}  // namespace pt::pdf
