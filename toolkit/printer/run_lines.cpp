/*
 * Cuts the bytes written into text lines and gives each to the taker, or keeps it for take(). Page
 * marks and the role wait in pending fields until the next line ends, which uses them up.
 */
#include "toolkit/printer/run_lines.h"

#include <utility>

namespace pt {

void RunLines::write(std::string_view bytes) {
  if (!bytes.empty()) written_ = true;
  for (const char c : bytes) {
    switch (c) {
      case '\r':  // the line end's first half; the LF ends the line
        break;
      case '\n':
        end_line();
        break;
      case '\f':
        // Text before the form feed ends first, so the mark set below falls to the line after it.
        if (!current_.empty()) end_line();
        page_pending_ = true;
        unless_pending_ = false;  // a form feed begins a page whatever fits
        break;
      default:
        current_.push_back(c);
    }
  }
}

void RunLines::end_line() {
  pdf::TextLine line{std::move(current_), std::exchange(page_pending_, false),
                     std::exchange(role_pending_, pdf::LineRole::Body),
                     std::exchange(unless_pending_, false)};
  // A moved-from string has no promised content, so it is emptied before reuse.
  current_.clear();
  if (taker_) {
    taker_(std::move(line));
  } else {
    lines_.push_back(std::move(line));
  }
}

std::vector<pdf::TextLine> RunLines::take() {
  if (!current_.empty()) end_line();
  page_pending_ = unless_pending_ = false;
  role_pending_ = pdf::LineRole::Body;
  written_ = false;
  return std::exchange(lines_, {});
}

}  // namespace pt
