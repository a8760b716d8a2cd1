#include "sheet/core/page_marks.h"

#include <utility>

namespace pt::sheet {

pdf::LineRole RoleOnPages(SheetPart part) {
  switch (part) {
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
  bool starts_page = false;
  if (part == SheetPart::Heading && run_begins_) {
    starts_page = any_line_;
    run_begins_ = false;
    sheet_seen_ = false;
  }
  if (part == SheetPart::LaneLine && std::exchange(sheet_seen_, true)) starts_page = true;
  any_line_ = true;
  target_.line(part, text, starts_page);
}

}  // namespace pt::sheet
