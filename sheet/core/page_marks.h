// Where a sheet begins a page, for an output that has pages (a printer, a
// PDF): each run's heading after the first, and each sheet after the first
// of a run, begin one, so each captain gets a page of their own; the heading
// stays with the first sheet. With the sheets of a match on one page, the
// second sheet begins a page only when it does not fit under the first.
// The bytes of the lines do not change.
#pragma once

#include <string_view>

#include "sheet/core/league_settings.h"
#include "sheet/core/sheet_text.h"
#include "toolkit/services/text_line.h"

namespace pt::sheet {

// What a line of a sheet is to a document of pages: every page begins with
// the run's heading (the league's title), and a sheet that goes on over
// another page sets its lane line, top border, the team's name and the
// column heads again at the top there, and leaves out the rule between two
// bowler rows that would come right under them.
pdf::LineRole RoleOnPages(SheetPart part);

// What PageMarks passes the lines on to.
class PagedSink {
 public:
  virtual ~PagedSink() = default;
  virtual bool shows_control_glyphs() const { return false; }
  virtual void line(SheetPart part, std::string_view text, pdf::PageStart start) = 0;
};

// A sink that tells its target which lines begin a page. A run begins at
// the start; next_run() marks where each later run begins.
class PageMarks : public SheetSink {
 public:
  explicit PageMarks(PagedSink& target, SheetPages pages = SheetPages::Team)
      : target_(target), pages_(pages) {}
  void next_run() { run_begins_ = true; }
  bool shows_control_glyphs() const override { return target_.shows_control_glyphs(); }
  void line(SheetPart part, std::string_view text) override;

 private:
  PagedSink& target_;
  SheetPages pages_;
  bool run_begins_ = true;
  bool any_line_ = false;    // a line has gone to the target
  bool sheet_seen_ = false;  // the run has had a sheet
};

}  // namespace pt::sheet
