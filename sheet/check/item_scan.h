// A league file read item by item exactly as the loader reads it, with the
// line each item stands on and the lines the items are grouped in, so that a
// check can name the line of a record.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pt::sheet {

struct ScannedItem {
  std::string text;  // for a number item, its characters as they stand
  long line = 0;     // from 1
};

// The items between two line ends (a quoted item may span lines: it belongs
// to the line it begins on).
struct ScannedLine {
  long line = 0;
  std::vector<ScannedItem> items;
};

struct ScannedFile {
  bool byte_order_mark = false;
  std::vector<ScannedLine> lines;
  std::size_t item_count = 0;
  int end_code = 0;  // the reader's code at the end: 62 once every item is read
};

// is_number(i): whether the reader takes item i (from 0) as a number.
ScannedFile ScanItems(std::string_view bytes, const std::function<bool(std::size_t)>& is_number);

}  // namespace pt::sheet
