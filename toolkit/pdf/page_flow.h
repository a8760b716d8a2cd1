// Where each line of a document goes on the pages, decided as the lines
// come: a page is set as soon as it is known what it holds, so what is held
// back is at most a page, or the match of a page shared by its sheets.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/services/text_line.h"

namespace pt::pdf {

// The text's geometry on the page, in points.
struct Grid {
  double font_size;  // the advance of columns glyphs fills the printable width
  double ascent;     // from the top of a line to its baseline
  double pitch;      // from one line to the next: the font's ascent plus descent
  int lines_per_page;
};

// The grid in another size, on a printable height: the metrics are
// unhinted, so they scale with the size.
Grid Scaled(const Grid& grid, double size, double height);

// What the flow draws on.
class PageSurface {
 public:
  virtual ~PageSurface() = default;
  virtual void set_line(const std::string& cp437, int row, const Grid& grid) = 0;
  virtual void end_page() = 0;
};

// The last group of lines of one role in a row: a later group replaces it.
class HeadGroup {
 public:
  explicit HeadGroup(LineRole role) : role_(role) {}
  void take(const TextLine& line);
  void clear() { lines_.clear(); }
  std::size_t size() const { return lines_.size(); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  LineRole role_;
  std::vector<std::string> lines_;
  bool in_group_ = false;  // the last line taken was of the group
};

// Sets lines one after another on the pages, repeating the heads at the top
// of each page after the first (see LineRole).
class PageSetter {
 public:
  PageSetter(PageSurface& surface, const Grid& grid) : surface_(surface), grid_(grid) {}
  // The line, on a new page when this one is full or the line begins one
  // (unless stays).
  void place(const TextLine& line, bool stays);
  // The grid of the pages from the next one on (of this one, while it is
  // empty).
  void use_grid(const Grid& grid);
  // Ends the last page.
  void end();
  int row() const { return row_; }
  int lines_per_page() const { return grid_.lines_per_page; }
  // The heads a new page that begins with line would set above it.
  std::size_t heads_above(const TextLine& line) const;
  int pages() const { return pages_; }

 private:
  void new_page(const TextLine& line);

  PageSurface& surface_;
  Grid grid_;
  Grid next_grid_ = grid_;
  HeadGroup page_heads_{LineRole::PageHead};
  HeadGroup heads_{LineRole::RunningHead};
  int row_ = 0;               // lines on the current page
  bool under_heads_ = false;  // the page goes on with a section: nothing set below its heads yet
  int pages_ = 0;
};

// The lines in order, each section marked unless_it_fits held until it is
// known whether it fits whole on the page so far (at most a page of it).
class SectionFlow {
 public:
  explicit SectionFlow(PageSetter& setter) : setter_(setter) {}
  void take(TextLine line);
  // Sets what is held.
  void end();
  // Sections marked unless_it_fits begin a page whatever fits.
  void set_apart(bool apart) { apart_ = apart; }

 private:
  void release(bool stays);

  PageSetter& setter_;
  std::vector<TextLine> held_;
  bool apart_ = false;
};

// The lines of a document laid out on pages. A match (from a line that
// begins a page, not unless_it_fits, to the next) with sections marked
// unless_it_fits is set on one page: in the grid's size where it fits, else
// in the size that makes it fit down to the smallest size; a match that does
// not fit even then gets a page a section. smallest_size 0 keeps the grid's
// size, and a section stays on the page so far only where it fits there.
class PageFlow {
 public:
  PageFlow(PageSurface& surface, const Grid& grid, double height, double smallest_size);
  void take(TextLine line);
  // Sets what is held and ends the last page.
  void end();
  int pages() const { return setter_.pages(); }
  int matches_apart() const { return matches_apart_; }

 private:
  void end_match();
  void overflow();
  void set_on_one_page(const Grid& grid);
  void count_apart();

  Grid grid_;
  double height_;
  double smallest_size_;
  std::size_t most_lines_;  // of a page at the smallest size
  PageSetter setter_;
  SectionFlow flow_{setter_};
  std::vector<TextLine> match_;  // held until the match ends
  bool shares_ = false;          // the match has a section marked unless_it_fits
  bool overflowed_ = false;      // the match is longer than a page at the smallest size
  bool counted_ = false;         // the match is counted among those apart
  int matches_apart_ = 0;
};

}  // namespace pt::pdf
