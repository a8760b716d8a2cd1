/*
 * Builds the box's lines from the table of columns, so a changed width moves frame, rows and heads
 * together. BoxLine draws the frame; the other two write texts over the cells of an empty row.
 */
#include "sheet/core/sheet_columns.h"

#include <algorithm>
#include <stdexcept>

#include "toolkit/text/cp437.h"

namespace pt::sheet {

namespace {

// Puts the text into the column's cell of a line of the box (one that starts
// at kBoxLeft), cut to the cell's width.
void PutInCell(std::string& box_line, const SheetColumn& column, std::string_view text,
               Align align) {
  const auto width = static_cast<std::size_t>(column.width);
  text = text.substr(0, width);
  // "AVG" in its cell of 5 gets offset 1 and lands at index 35 - 5 + 1 = 31, page column 36.
  const std::size_t offset = align == Align::Centre ? (width - text.size()) / 2 : 0;
  const auto at = static_cast<std::size_t>(column.first - kBoxLeft) + offset;
  std::copy(text.begin(), text.end(), box_line.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::string BoxLine(std::string_view glyphs) {
  // Counts bytes, so each glyph must be a single CP437 byte.
  if (glyphs.size() != 4) throw std::logic_error("a line of the box takes four glyphs");
  const char left = glyphs[0], fill = glyphs[1], side = glyphs[2], right = glyphs[3];
  std::string line(1, left);
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    if (c != 0) line += side;
    // The 2 covers the blanks on either side: NAME takes 27.
    line.append(static_cast<std::size_t>(kSheetColumns[c].width) + 2, fill);
  }
  line += right;
  return line;
}

std::string BoxRow(std::initializer_list<std::string_view> texts) {
  std::string row = BoxLine("║ │║"_cp);
  const SheetColumn* column = kSheetColumns;
  for (const std::string_view text : texts) {
    // Texts beyond the last column are dropped.
    if (column == std::end(kSheetColumns)) break;
    PutInCell(row, *column++, text, Align::Left);
  }
  return row;
}

std::string ColumnHeads() {
  std::string row = BoxLine("║ │║"_cp);
  for (const SheetColumn& column : kSheetColumns)
    PutInCell(row, column, column.head, column.head_align);
  return row;
}

}  // namespace pt::sheet
