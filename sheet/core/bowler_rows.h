// The bowler rows of a sheet: the cells each row fills, made while the rows
// are visited in file order, and the rows made from them in the sheet's
// order. A sheet may have a million rows, so the cells lie in one buffer and
// each row is the box's empty row with the cells' texts copied in.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "sheet/core/league_settings.h"
#include "sheet/core/sheet_layout.h"

namespace pt::sheet {

// How the cells of one sheet are made.
struct CellRules {
  bool round_averages = false;
  bool blank_controls = true;              // the name's control bytes become blanks
  const HandicapRule* handicap = nullptr;  // none: the HCAP cells stay empty
};

// What one row shows: a bowler of the league, or a row the sheet adds.
struct BowlerTexts {
  std::string_view surname;
  std::string_view given_name;
  float average;  // as text_number reads it
  // A row the sheet adds: the surname is the whole name.
  bool name_alone = false;
  // Without an average the AVG and HCAP cells stay empty.
  bool has_average = true;
};

// The cells of a sheet's rows: for each row, the texts of the layout's value
// columns one after another (each at most its cell's width), then each
// text's length.
class BowlerCells {
 public:
  // rows: as many as add() is called for.
  BowlerCells(const SheetLayout& layout, const CellRules& rules, std::size_t rows);
  void add(const BowlerTexts& texts);
  const char* record(std::size_t row) const { return bytes_.get() + row * stride_; }

 private:
  const SheetLayout& layout_;
  CellRules rules_;
  std::size_t stride_;
  std::size_t rows_;
  std::size_t added_ = 0;
  // Not cleared first: a record's bytes past each text's length are never read.
  std::unique_ptr<char[]> bytes_;
};

// The rows, from page column 1: each is the empty row with a record's cells
// put in; the line is reused, so a row holds until the next is made.
class BowlerRows {
 public:
  explicit BowlerRows(const SheetLayout& layout);
  std::string_view of(const char* record) {
    char* line = line_.data();
    std::memcpy(line, empty_.data(), line_.size());
    const auto* lengths = reinterpret_cast<const unsigned char*>(record + value_bytes_);
    for (const ValueColumn* column = values_; column != values_end_; ++column)
      std::memcpy(line + column->index, record + column->offset, *lengths++);
    return line_;
  }

 private:
  const ValueColumn* values_;
  const ValueColumn* values_end_;
  std::size_t value_bytes_;
  std::string line_;
  const std::string empty_;
};

}  // namespace pt::sheet
