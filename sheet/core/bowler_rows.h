// The bowler rows of a sheet: the cells each row fills, made while the rows
// are visited in file order, and the rows made from them in the sheet's
// order. A sheet may have a million rows, so the cells lie in one buffer, a
// row's as they stand in the row, and each row is the box's empty row with
// them copied in at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sheet/core/league_settings.h"
#include "sheet/core/roster.h"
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

// Where a sheet's rows have their values: the part of the row from the
// first value column to the end of the last, in page columns from 0, and
// that part of the box's empty row.
struct ValueSpan {
  explicit ValueSpan(const SheetLayout& layout);
  std::size_t begin = 0;
  std::string empty;
};

// What an average gives a row, made once for each value a sheet meets: a
// league's averages are a few thousand values, a big sheet's rows a million.
class AverageCells {
 public:
  // rows: how many a sheet has, which bounds the values it meets.
  AverageCells(const CellRules& rules, std::size_t rows);
  struct Made {
    std::uint32_t bits = 0;  // the average's
    bool made = false;
    std::uint8_t length = 0;  // of the AVG cell's text
    char text[kAverageCell];
    std::optional<int> handicap;  // with the rule's handicap
  };
  const Made& of(float average);

 private:
  CellRules rules_;
  int slot_bits_;  // 4 to 12: a small sheet's few values need few slots
  std::unique_ptr<Made[]> slots_;
};

// Room for the records of a sheet's rows, kept from one sheet of a run to
// the next: a million rows' room is faulted in and cleared by the system
// once, not for each sheet.
class RecordRoom {
 public:
  // Room for at least the bytes; what it held before is left in it.
  char* take(std::size_t bytes);

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};

// The cells of a sheet's rows: for each row, its value span as the row
// shows it, the cells' texts over the empty row's.
class BowlerCells {
 public:
  // rows: as many as add() is called for; the records lie in the room.
  BowlerCells(const SheetLayout& layout, const CellRules& rules, std::size_t rows,
              RecordRoom& room);
  void add(const BowlerTexts& texts);
  const char* record(std::size_t row) const { return bytes_ + row * stride_; }
  std::size_t record_bytes() const { return stride_; }

 private:
  const SheetLayout& layout_;
  CellRules rules_;
  AverageCells averages_;
  ValueSpan span_;
  std::size_t stride_;
  std::size_t rows_;
  std::size_t added_ = 0;
  char* bytes_;
};

// The rows, from page column 1: each is the empty row with a record's span
// put in; the line is reused, so a row holds until the next is made.
class BowlerRows {
 public:
  explicit BowlerRows(const SheetLayout& layout);
  std::string_view of(const char* record) {
    std::memcpy(line_.data() + span_.begin, record, span_.empty.size());
    return line_;
  }

 private:
  ValueSpan span_;
  std::string line_;
};

}  // namespace pt::sheet
