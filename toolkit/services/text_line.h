// One line of a document the PDF writer sets, and what it is to the pages.
#pragma once

#include <string>

namespace pt::pdf {

// A section runs from one line that begins a page to the next such line.
enum class LineRole {
  Body,
  // One of the document's heads (a run's title): the lines of a group of
  // them in a row are set again at the top of every later page, before the
  // section's own heads, until a later group replaces them. A page that
  // begins with such a group gets only that one.
  PageHead,
  // One of the section's heads (a table's title and column heads): the lines
  // of a group of them in a row are set again at the top of each page the
  // section goes on to. A later group replaces the earlier one.
  RunningHead,
  // Left out where it would come first under the repeated heads (a rule
  // between two rows of the table).
  Separator,
};

// Where a line stands to the pages before it.
enum class PageStart {
  None,
  Always,        // the line begins a new page
  UnlessItFits,  // the same, unless its whole section fits on the page so far
};

struct TextLine {
  std::string text;          // CP437 bytes, without a line end
  bool starts_page = false;  // begins a new page, unless the page holds nothing yet
  LineRole role = LineRole::Body;
  // With starts_page: the section stays on the page so far when the whole
  // of it fits there (it still begins a section).
  bool unless_it_fits = false;
};

}  // namespace pt::pdf
