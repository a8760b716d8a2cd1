// Where a run's text goes on paper: the page size, the margins, the columns
// across the printable width and the font that draws them.
#pragma once

#include <string>

namespace pt::pdf {

// In PostScript points (1/72 inch).
struct PageSize {
  double width = 0;
  double height = 0;
};

inline constexpr PageSize kA4{595.2756, 841.8898};

inline constexpr const char* kDefaultFont = "DejaVu Sans Mono";

struct PageLayout {
  PageSize paper = kA4;
  // Each side. A printer that cannot print as near the edge asks for more.
  double margin = 36;
  // The text's columns span the printable width exactly.
  int columns = 80;
  // A monospace family fontconfig knows.
  std::string font = kDefaultFont;
  // The document's title in its metadata.
  std::string title;
  // The smallest size, in points, a match (a section and the ones after it
  // marked unless_it_fits) is set in so that it fits on one page; 0 sets a
  // match in the size of the columns only.
  double smallest_match_size = 0;
};

// The smallest size a match's sheets are set in to share a page: still
// legible.
inline constexpr double kSmallestMatchSize = 7;

}  // namespace pt::pdf
