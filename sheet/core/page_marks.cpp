/*
 * Decides from the order of the lines where pages begin: a run's first heading opens a page, as
 * does each lane line after the run's first.
 */
#include "sheet/core/page_marks.h"

#include <utility>

namespace pt::sheet {

pdf::LineRole RoleOnPages(SheetPart part) {
  switch (part) {
    case SheetPart::Heading:
      return pdf::LineRole::PageHead;
    case SheetPart::LaneLine:
    case SheetPart::TopBorder:
    case SheetPart::TeamRow:
    case SheetPart::ColumnHeads:
      return pdf::LineRole::RunningHead;
    case SheetPart::BowlerRule:
      return pdf::LineRole::Separator;
    default:
      return pdf::LineRole::Body;
  }
}

void PageMarks::line(SheetPart part, std::string_view text) {
  pdf::PageStart start = pdf::PageStart::None;
  if (part == SheetPart::Heading && run_begins_) {
    // The very first heading starts no page, since nothing precedes it and a break would leave a
    // blank page.
    if (any_line_) start = pdf::PageStart::Always;
    run_begins_ = false;
    sheet_seen_ = false;
  }
  // The exchange tests and sets the flag at once.
  if (part == SheetPart::LaneLine && std::exchange(sheet_seen_, true))
    start = pages_ == SheetPages::Match ? pdf::PageStart::UnlessItFits : pdf::PageStart::Always;
  any_line_ = true;
  target_.line(part, text, start);
}

}  // namespace pt::sheet
