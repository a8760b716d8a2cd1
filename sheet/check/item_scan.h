// A league file read item by item exactly as the loader reads it, with the
// line each item stands on, one line of items at a time, and cut into the
// records a check looks at.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/text/item_reader.h"

namespace pt::sheet {

// The bytes as the loader's reader reads them from a file; they must outlive it.
ItemReader ReaderOverBytes(std::string_view bytes);

// is_number(i): whether the reader takes item i (from 0) as a number.
using NumberItems = std::function<bool(std::size_t item)>;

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

class ItemScanner {
 public:
  ItemScanner(std::string_view bytes, NumberItems is_number);
  bool byte_order_mark() const { return byte_order_mark_; }
  // The next line of items; false once no item is left.
  bool next(ScannedLine& line);

 private:
  std::string_view bytes_;
  NumberItems is_number_;
  ItemReader reader_;
  bool byte_order_mark_ = false;
  bool done_ = false;
  std::size_t items_ = 0;
  std::size_t counted_ = 0;  // bytes whose line ends are counted
  long line_ = 1;
};

// One record as a check sees it: its items and the line it begins on.
struct Record {
  long line = 0;
  std::vector<std::string> items;
  bool empty() const;  // a free slot: every item empty
};

// How a file is laid out. One written a record a line (as the league program
// writes them) is checked line by line, so that one bad line is named and
// the lines after it are not blamed for its shift; one laid out otherwise
// (the loader reads items in one stream, whatever the lines) is cut into
// records in the order the loader reads them.
struct Layout {
  bool by_line = false;
  bool byte_order_mark = false;
  std::vector<ScannedItem> first_items;  // the file's first items, up to the first record's
  long last_line = 0;                    // the line of the last item
};

// first_items: the items of the first record when it differs from the others
// (the league file's first line), else 0.
Layout LayoutOf(std::string_view bytes, const NumberItems& is_number, std::size_t first_items,
                std::size_t items_each);

class RecordReader {
 public:
  RecordReader(std::string_view bytes, NumberItems is_number, const Layout& layout,
               std::size_t first_items, std::size_t items_each);
  bool next(Record& record);

 private:
  ItemScanner scanner_;
  bool by_line_;
  std::size_t want_;
  std::size_t items_each_;
  ScannedLine line_;
  std::size_t taken_ = 0;  // items of line_ already in records
};

}  // namespace pt::sheet
