/*
 * Places lines on pages in up to three stages. PageFlow gathers a match until its length settles
 * the type size, SectionFlow holds a section that may share the page so far, and PageSetter draws
 * lines and repeats heads. A match shrunk to one page bypasses SectionFlow, which is therefore
 * emptied first.
 */
#include "toolkit/pdf/page_flow.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pt::pdf {

// At least one line a page, or place would find an empty page full. On a height of 720, a pitch of
// 12 gives 60 lines; at half the size it gives 120.
Grid Scaled(const Grid& grid, double size, double height) {
  const double by = size / grid.font_size;
  Grid scaled{size, grid.ascent * by, grid.pitch * by, 0};
  scaled.lines_per_page = std::max(1, static_cast<int>(std::floor(height / scaled.pitch)));
  return scaled;
}

void HeadGroup::take(const TextLine& line) {
  const bool of_group = line.role == role_;
  if (of_group && !in_group_) lines_.clear();
  if (of_group) lines_.push_back(line.text);
  in_group_ = of_group;
}

void PageSetter::place(const TextLine& line, bool stays) {
  // A section without heads of its own must not get the last one's on its later pages.
  if (line.starts_page) heads_.clear();
  if (row_ == grid_.lines_per_page || (line.starts_page && row_ > 0 && !stays)) new_page(line);
  // The exchange comes first so that whatever line follows the heads clears the flag; a separator
  // there takes no row.
  if (std::exchange(under_heads_, false) && line.role == LineRole::Separator) return;
  page_heads_.take(line);
  heads_.take(line);
  surface_.set_line(line.text, row_++, grid_);
}

void PageSetter::new_page(const TextLine& line) {
  surface_.end_page();
  ++pages_;
  row_ = 0;
  grid_ = next_grid_;
  under_heads_ = !line.starts_page;
  const std::size_t per_page = static_cast<std::size_t>(grid_.lines_per_page);
  // Each set of heads leaves the page room for a line of the section at least.
  if (line.role != LineRole::PageHead && page_heads_.size() < per_page)
    for (const std::string& head : page_heads_.lines()) surface_.set_line(head, row_++, grid_);
  // With 50 lines a page and 2 page heads set, up to 47 running heads go on; 48 would fill the
  // page.
  if (under_heads_ && static_cast<std::size_t>(row_) + heads_.size() < per_page)
    for (const std::string& head : heads_.lines()) surface_.set_line(head, row_++, grid_);
}

void PageSetter::use_grid(const Grid& grid) {
  next_grid_ = grid;
  if (row_ == 0) grid_ = grid;
}

void PageSetter::end() {
  surface_.end_page();
  ++pages_;
}

std::size_t PageSetter::heads_above(const TextLine& line) const {
  if (row_ == 0 || line.role == LineRole::PageHead) return 0;
  // The same test as in new_page, or PageFlow would mismeasure the match.
  return page_heads_.size() < static_cast<std::size_t>(grid_.lines_per_page) ? page_heads_.size()
                                                                             : 0;
}

void SectionFlow::take(TextLine line) {
  const auto over = [this](std::size_t held) {
    return static_cast<std::size_t>(setter_.row()) + held >
           static_cast<std::size_t>(setter_.lines_per_page());
  };
  if (!held_.empty()) {
    if (!line.starts_page) {
      held_.push_back(std::move(line));
      // With 45 of 50 rows used, the sixth held line shows that the section does not fit, so its
      // first line may begin a page.
      if (over(held_.size())) release(false);
      return;
    }
    release(!over(held_.size()));
  }
  if (line.unless_it_fits && !apart_ && setter_.row() > 0) {
    held_.push_back(std::move(line));
    if (over(held_.size())) release(false);
    return;
  }
  setter_.place(line, false);
}

void SectionFlow::end() {
  if (held_.empty()) return;
  release(static_cast<std::size_t>(setter_.row()) + held_.size() <=
          static_cast<std::size_t>(setter_.lines_per_page()));
}

void SectionFlow::release(bool stays) {
  setter_.place(held_.front(), stays);
  for (std::size_t i = 1; i < held_.size(); ++i) setter_.place(held_[i], false);
  held_.clear();
}

PageFlow::PageFlow(PageSurface& surface, const Grid& grid, double height, double smallest_size)
    : grid_(grid),
      height_(height),
      smallest_size_(std::min(smallest_size, grid.font_size)),
      most_lines_(smallest_size > 0 ? static_cast<std::size_t>(
                                          Scaled(grid, smallest_size_, height).lines_per_page)
                                    : 0),
      setter_(surface, grid) {}

void PageFlow::take(TextLine line) {
  if (smallest_size_ <= 0) return flow_.take(std::move(line));
  if (line.starts_page && !line.unless_it_fits) end_match();
  if (overflowed_) {
    if (line.unless_it_fits) count_apart();
    return flow_.take(std::move(line));
  }
  shares_ = shares_ || line.unless_it_fits;
  match_.push_back(std::move(line));
  if (match_.size() + setter_.heads_above(match_.front()) > most_lines_) overflow();
}

void PageFlow::end() {
  end_match();
  flow_.end();
  setter_.end();
}

// Longer than a page at the smallest size: the match goes on as it comes, a
// page a section.
void PageFlow::overflow() {
  overflowed_ = true;
  // Set before the held lines go on, so that their marked sections begin pages too.
  flow_.set_apart(true);
  if (shares_) count_apart();
  for (TextLine& held : match_) flow_.take(std::move(held));
  match_.clear();
}

void PageFlow::end_match() {
  if (!match_.empty()) {
    const std::size_t lines = match_.size() + setter_.heads_above(match_.front());
    // At size 10, pitch 12 and height 720, 75 lines give 10 * 720 / (75 * 12) = 8, where the pitch
    // is 9.6.
    const double size = grid_.font_size * height_ / (static_cast<double>(lines) * grid_.pitch);
    const bool fits = lines <= static_cast<std::size_t>(grid_.lines_per_page);
    if (shares_ && !fits && size >= smallest_size_) {
      // A hair under the size that fills the height, so that rounding leaves every line room.
      set_on_one_page(Scaled(grid_, size * (1 - 1e-9), height_));
    } else {
      if (shares_ && !fits) count_apart();
      flow_.set_apart(shares_ && !fits);
      for (TextLine& held : match_) flow_.take(std::move(held));
    }
    // Leaves nothing held back, so heads_above sees the setter as it stands when the next match
    // comes.
    flow_.end();
  }
  match_.clear();
  flow_.set_apart(false);
  shares_ = overflowed_ = counted_ = false;
}

void PageFlow::set_on_one_page(const Grid& grid) {
  flow_.end();
  setter_.use_grid(grid);
  setter_.place(match_.front(), false);
  // Staying keeps later sections, which would otherwise begin pages, on this one.
  for (std::size_t i = 1; i < match_.size(); ++i) setter_.place(match_[i], true);
  // The page has lines by now, so only the next one returns to the normal size.
  setter_.use_grid(grid_);
}

void PageFlow::count_apart() {
  if (!std::exchange(counted_, true)) ++matches_apart_;
}

}  // namespace pt::pdf
