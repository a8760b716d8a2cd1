/*
 * Works out where each cell of the box stands and writes text and numbers into lines of CP437
 * bytes. PlaceColumns has to run first, since the other functions find cells by the first column
 * it sets. Lines are built whole by BoxLine and then overwritten in place, so their length stays
 * the same; one byte is one page column.
 */
#include "sheet/core/sheet_columns.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "toolkit/text/cp437.h"

namespace pt::sheet {

void PlaceColumns(std::vector<SheetColumn>& columns, int box_left) {
  int first = box_left + 2;
  for (SheetColumn& column : columns) {
    column.first = first;
    // The 3 is the cell's right blank, the side line and the next cell's left blank: with the box
    // at 5, a 25 wide first cell starts at 7 and the next at 35.
    first += column.width + 3;
  }
}

// Needs at least one column, as BoxRight does: front() of an empty span is undefined.
int BoxLeft(Columns columns) { return columns.front().first - 2; }

int BoxRight(Columns columns) { return columns.back().first + columns.back().width + 1; }

std::string BoxLine(Columns columns, std::string_view glyphs) {
  if (glyphs.size() != 4) throw std::logic_error("a line of the box takes four glyphs");
  const char left = glyphs[0], fill = glyphs[1], side = glyphs[2], right = glyphs[3];
  std::string line(1, left);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c != 0) line += side;
    line.append(static_cast<std::size_t>(columns[c].width) + 2, fill);
  }
  line += right;
  return line;
}

std::string BoxRow(Columns columns, std::initializer_list<std::string_view> texts) {
  std::string row = BoxLine(columns, "║ │║"_cp);
  std::size_t column = 0;
  for (const std::string_view text : texts) {
    // Texts beyond the last column are dropped.
    if (column == columns.size()) break;
    PutInCell(row, columns, column++, text, Align::Left);
  }
  return row;
}

std::string ColumnHeads(Columns columns) {
  std::string row = BoxLine(columns, "║ │║"_cp);
  for (std::size_t c = 0; c < columns.size(); ++c)
    PutInCell(row, columns, c, columns[c].head, columns[c].head_align);
  return row;
}

void PutInCell(std::string& box_line, Columns columns, std::size_t column, std::string_view text,
               Align align) {
  const auto width = static_cast<std::size_t>(columns[column].width);
  text = text.substr(0, width);
  // An odd gap leaves the spare blank on the right: "AVG" in 5 starts at offset 1, and (3 - 1) / 2
  // puts a game's number in the middle.
  const std::size_t offset = align == Align::Centre ? (width - text.size()) / 2 : 0;
  // The line starts at the box's left side, not at page column 1, so that column is taken off.
  const auto at = static_cast<std::size_t>(columns[column].first - BoxLeft(columns)) + offset;
  std::copy(text.begin(), text.end(), box_line.begin() + static_cast<std::ptrdiff_t>(at));
}

std::size_t PutRightAligned(char* cell, std::size_t width, int number) {
  const bool negative = number < 0;
  long magnitude = negative ? -static_cast<long>(number) : number;
  // Counts the sign and the first digit, then one more for each division: -120 gives 4.
  std::size_t length = negative ? 2 : 1;
  for (long rest = magnitude; rest >= 10; rest /= 10) ++length;
  // Leaves before anything is written, which keeps the cell as it was.
  if (length > width) return 0;
  std::memset(cell, ' ', width - length);
  char* at = cell + width;
  // The test comes last so that 0 still writes its one digit.
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) *--at = '-';
  return width;
}

void PutNumberInCell(std::string& box_line, Columns columns, std::size_t column, int number) {
  const auto at = static_cast<std::size_t>(columns[column].first - BoxLeft(columns));
  PutRightAligned(box_line.data() + at, static_cast<std::size_t>(columns[column].width), number);
}

}  // namespace pt::sheet
