#include "sheet/core/bowler_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <stdexcept>

#include "sheet/core/handicap.h"
#include "sheet/core/large_pages.h"
#include "sheet/core/roster.h"
#include "sheet/core/sheet_text.h"

namespace pt::sheet {

namespace {

// The handicap's text right-aligned in a cell of the width; 0 when the rule
// gives none or it does not fit (the captain writes it then).
std::size_t PutHandicap(char* cell, std::size_t width, const HandicapRule& rule, float average) {
  const std::optional<int> handicap = HandicapFor(rule, average);
  return handicap ? PutRightAligned(cell, width, *handicap) : 0;
}

// Appends the parts to the cell's text as far as they fit; returns the length.
std::size_t PutCut(char* cell, std::size_t width, std::initializer_list<std::string_view> parts) {
  std::size_t length = 0;
  for (const std::string_view part : parts) {
    const std::size_t n = std::min(part.size(), width - length);
    std::memcpy(cell + length, part.data(), n);
    length += n;
  }
  return length;
}

}  // namespace

BowlerCells::BowlerCells(const SheetLayout& layout, const CellRules& rules, std::size_t rows)
    : layout_(layout),
      rules_(rules),
      stride_(layout.value_bytes() + layout.values().size()),
      rows_(rows),
      bytes_(new char[rows * stride_]) {
  // A sorted sheet reads the records out of order.
  AskForLargePages(bytes_.get(), rows * stride_);
}

// The name is the surname, ", " and the given name, cut to the width of the
// cell: for surnames of up to 23 characters in 25 columns, the whole surname
// and the first 23 - length(surname) characters of the given name; a longer
// surname is cut instead of failing. The average's text is made here and has
// no control bytes.
void BowlerCells::add(const BowlerTexts& texts) {
  if (added_ == rows_) throw std::logic_error("more bowler rows than the sheet has room for");
  char* record = bytes_.get() + added_++ * stride_;
  char* lengths = record + layout_.value_bytes();
  for (const ValueColumn& column : layout_.values()) {
    char* text = record + column.offset;
    std::size_t length = 0;
    switch (column.value) {
      case BowlerValue::Name:
        length = texts.name_alone
                     ? PutCut(text, column.width, {texts.surname})
                     : PutCut(text, column.width, {texts.surname, ", ", texts.given_name});
        if (rules_.blank_controls) BlankControlBytes(text, length);
        break;
      case BowlerValue::Average:
        if (texts.has_average) {
          char average[kAverageCell];
          const std::size_t n = PutAverageCell(average, texts.average, rules_.round_averages);
          length = PutCut(text, column.width, {std::string_view(average, n)});
        }
        break;
      case BowlerValue::Handicap:
        if (rules_.handicap != nullptr && texts.has_average)
          length = PutHandicap(text, column.width, *rules_.handicap, texts.average);
        break;
      case BowlerValue::Blank:
        break;
    }
    *lengths++ = static_cast<char>(static_cast<std::uint8_t>(length));
  }
}

BowlerRows::BowlerRows(const SheetLayout& layout)
    : values_(layout.values().data()),
      values_end_(values_ + layout.values().size()),
      value_bytes_(layout.value_bytes()),
      line_(std::string(static_cast<std::size_t>(layout.box_left() - 1), ' ') +
            BoxRow(layout.columns(), {})),
      empty_(line_) {}

}  // namespace pt::sheet
