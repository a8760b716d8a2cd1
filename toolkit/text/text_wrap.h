// Text laid out for a terminal: the paragraphs of a help text filled to a
// width, the lines that are laid out already (usage lines, lists) kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pt {

// text with every line at most width characters (bytes: the texts are
// ASCII), each line ended by '\n':
// - Lines that begin with a non-blank and follow one another are one
//   paragraph: its words (runs of non-blanks) are joined by one blank and
//   filled into as few lines as fit.
// - An empty line, or one of blanks only, is kept as an empty line; it ends
//   a paragraph.
// - A line that begins with a blank is laid out already and is kept as it
//   is. One longer than width is broken at the last blank that fits, and
//   the rest goes on, broken the same way, eight columns further in.
// - A word longer than the line is cut at the width.
std::string wrap_text(std::string_view text, std::size_t width);

// lead, then as many of the names as fit in width, joined by ", ", and
// " and N more" for the ones left out: "the leagues here: DEMO, SUNNY".
std::string list_that_fits(std::string_view lead, const std::vector<std::string>& names,
                           std::size_t width);

}  // namespace pt
