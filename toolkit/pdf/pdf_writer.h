// The PDF of a run's text: code page 437 lines drawn in a monospace font,
// the columns across the printable width, each line directly under the one
// before so that box lines of neighbouring rows meet. The text stays text:
// each glyph is the Unicode character of its byte, selectable and
// extractable, with the font embedded. A line longer than the columns is set
// in a smaller size so that it fits the width, never cut.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "toolkit/services/page_layout.h"
#include "toolkit/services/pdf_document.h"
#include "toolkit/services/pdf_result.h"
#include "toolkit/services/text_line.h"

namespace pt::pdf {

// A page holds as many lines as fit between the margins; a longer text goes
// on over the next pages. Every page after the first begins with the
// document's page heads, and one that a section goes on to with the
// section's running heads after them (see LineRole). A section marked
// unless_it_fits begins a page only when it does not fit whole on the page
// so far; with layout.smallest_match_size, a match that does not fit on a
// page is set smaller until it does (see PageFlow).
// No lines make one empty page. Fails when the font is not installed
// (fontconfig would draw another, with other widths) or cairo cannot make
// the document.
PdfResult WritePdf(std::span<const TextLine> lines, const PageLayout& layout);

// The same document made page by page as its lines are given, each page
// handed to sink once it is set; past the first kPartPages pages, each
// part's pages once the part is full (see PdfJoin). Null, with error, when
// the font is not installed.
std::unique_ptr<PdfDocument> OpenPdf(const PageLayout& layout, ByteSink sink, std::string& error);

// The pages of a part of a long document (see PdfJoin). cairo's record of a
// part (some 60 bytes a page) and the join's table of its objects (four a
// page) come to a few hundred KiB at most, about 1% of a run's memory, while
// the font subsets each part embeds again (some 24 KB) add about 2% to the
// file; smaller parts would cost more file for little memory.
constexpr int kPartPages = 1000;

// OpenPdf with parts of part_pages pages.
std::unique_ptr<PdfDocument> OpenPdfInParts(const PageLayout& layout, ByteSink sink, int part_pages,
                                            std::string& error);

}  // namespace pt::pdf
