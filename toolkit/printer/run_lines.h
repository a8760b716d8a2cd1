// The bytes of a run, as a printer channel receives them, turned back into
// the lines a PDF is made of: CR LF (or a bare LF) ends a line; a form feed
// means the next line begins a page, so the one that ejects the last page
// adds nothing to a document that has pages.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/services/text_line.h"

namespace pt {

class RunLines {
 public:
  // Takes each line as soon as it has ended.
  using LineTaker = std::function<void(pdf::TextLine line)>;

  // Keeps the lines for take().
  RunLines() = default;
  // Hands each line to taker instead: the run is never held.
  explicit RunLines(LineTaker taker) : taker_(std::move(taker)) {}

  void write(std::string_view bytes);
  // The next line begins a page.
  void begin_page() { page_pending_ = true; }
  // The same, unless the section that follows fits on the page so far.
  void begin_page_unless_it_fits() { page_pending_ = unless_pending_ = true; }
  // What the next line is to the pages.
  void mark_line(pdf::LineRole role) { role_pending_ = role; }
  // No byte was written.
  bool empty() const { return !written_; }
  // Every line kept; a last one without its line end counts too (and is
  // handed to the taker). Begins the run anew.
  std::vector<pdf::TextLine> take();

 private:
  void end_line();

  LineTaker taker_;
  std::vector<pdf::TextLine> lines_;
  std::string current_;
  bool page_pending_ = false;
  bool unless_pending_ = false;
  pdf::LineRole role_pending_ = pdf::LineRole::Body;
  bool written_ = false;
};

}  // namespace pt
