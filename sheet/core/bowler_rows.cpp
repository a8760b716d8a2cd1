#include "sheet/core/bowler_rows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <vector>

#include "sheet/core/handicap.h"
#include "sheet/core/large_pages.h"
#include "sheet/core/roster.h"
#include "sheet/core/sheet_text.h"

namespace pt::sheet {

namespace {

// The handicap's text right-aligned in a cell of the width; nothing when
// the rule gives none or it does not fit (the captain writes it then).
void PutHandicap(char* cell, std::size_t width, const std::optional<int>& handicap) {
  if (handicap) PutRightAligned(cell, width, *handicap);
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

namespace {

// The box's empty row, from page column 1.
std::string EmptyRow(const SheetLayout& layout) {
  return std::string(static_cast<std::size_t>(layout.box_left() - 1), ' ') +
         BoxRow(layout.columns(), {});
}

}  // namespace

AverageCells::AverageCells(const CellRules& rules, std::size_t rows)
    : rules_(rules),
      slot_bits_(std::clamp(static_cast<int>(std::bit_width(rows)), 4, 12)),
      slots_(new Made[std::size_t{1} << slot_bits_]) {}

const AverageCells::Made& AverageCells::of(float average) {
  std::uint32_t bits;
  std::memcpy(&bits, &average, sizeof bits);
  Made& slot = slots_[(bits * 0x9E3779B1u) >> (32 - slot_bits_)];
  if (slot.made && slot.bits == bits) return slot;
  slot.bits = bits;
  slot.made = true;
  slot.length =
      static_cast<std::uint8_t>(PutAverageCell(slot.text, average, rules_.round_averages));
  if (rules_.handicap != nullptr) slot.handicap = HandicapFor(*rules_.handicap, average);
  return slot;
}

ValueSpan::ValueSpan(const SheetLayout& layout) {
  const std::vector<ValueColumn>& values = layout.values();
  if (values.empty()) return;
  begin = values.front().index;
  const std::size_t end = values.back().index + values.back().width;
  empty = EmptyRow(layout).substr(begin, end - begin);
}

char* RecordRoom::take(std::size_t bytes) {
  if (bytes > size_) {
    bytes_.reset();  // before the new room, so that the two are never held at once
    bytes_.reset(new char[bytes]);
    size_ = bytes;
    // A sorted sheet reads the records out of order.
    AskForLargePages(bytes_.get(), bytes);
  }
  return bytes_.get();
}

BowlerCells::BowlerCells(const SheetLayout& layout, const CellRules& rules, std::size_t rows,
                         RecordRoom& room)
    : layout_(layout),
      rules_(rules),
      averages_(rules, rows),
      span_(layout),
      stride_(span_.empty.size()),
      rows_(rows),
      bytes_(room.take(rows * stride_)) {}

// The name is the surname, ", " and the given name, cut to the width of the
// cell: for surnames of up to 23 characters in 25 columns, the whole surname
// and the first 23 - length(surname) characters of the given name; a longer
// surname is cut instead of failing. The average's text is made here and has
// no control bytes. A text shorter than its cell leaves the rest of the
// cell as the empty row has it.
void BowlerCells::add(const BowlerTexts& texts) {
  if (added_ == rows_) throw std::logic_error("more bowler rows than the sheet has room for");
  char* record = bytes_ + added_++ * stride_;
  std::memcpy(record, span_.empty.data(), stride_);
  for (const ValueColumn& column : layout_.values()) {
    char* text = record + (column.index - span_.begin);
    switch (column.value) {
      case BowlerValue::Name: {
        const std::size_t length =
            texts.name_alone ? PutCut(text, column.width, {texts.surname})
                             : PutCut(text, column.width, {texts.surname, ", ", texts.given_name});
        if (rules_.blank_controls) BlankControlBytes(text, length);
        break;
      }
      case BowlerValue::Average:
        if (texts.has_average) {
          const AverageCells::Made& made = averages_.of(texts.average);
          PutCut(text, column.width, {std::string_view(made.text, made.length)});
        }
        break;
      case BowlerValue::Handicap:
        if (rules_.handicap != nullptr && texts.has_average)
          PutHandicap(text, column.width, averages_.of(texts.average).handicap);
        break;
      case BowlerValue::Blank:
        break;
    }
  }
}

BowlerRows::BowlerRows(const SheetLayout& layout) : span_(layout), line_(EmptyRow(layout)) {}

}  // namespace pt::sheet
