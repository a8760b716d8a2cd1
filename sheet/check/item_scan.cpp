#include "sheet/check/item_scan.h"

#include "toolkit/item_reader.h"

namespace pt::sheet {

namespace {

// Counts the line ends a reader passes: CR LF, CR alone and LF alone each end one.
class LineCounter {
 public:
  explicit LineCounter(std::string_view bytes) : bytes_(bytes) {}
  long line_at(std::size_t offset) {
    for (; pos_ < offset && pos_ < bytes_.size(); ++pos_) {
      const char c = bytes_[pos_];
      if (c == '\n' || (c == '\r' && (pos_ + 1 >= bytes_.size() || bytes_[pos_ + 1] != '\n')))
        ++line_;
    }
    return line_;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  long line_ = 1;
};

}  // namespace

ScannedFile ScanItems(std::string_view bytes, const std::function<bool(std::size_t)>& is_number) {
  ScannedFile file;
  ItemReader reader = ItemReader::from_string(std::string(bytes));
  file.byte_order_mark = reader.skip_byte_order_mark();
  LineCounter lines(bytes);
  ScannedLine current;
  for (;;) {
    const std::size_t start = reader.offset();
    ScannedItem item;
    int code = 0;
    if (is_number(file.item_count)) {
      float value = 0;
      code = reader.read_number(value);
      if (code == 0) item.text = reader.last_number_text();
    } else {
      code = reader.read_text(item.text);
    }
    if (code != 0) {
      file.end_code = code;
      break;
    }
    item.line = lines.line_at(start);
    if (current.items.empty()) current.line = item.line;
    current.items.push_back(std::move(item));
    ++file.item_count;
    // The separator the item took: a line end closes the line.
    const std::size_t end = reader.offset();
    const char last = end > start ? bytes[end - 1] : '\0';
    if (last == '\n' || last == '\r') file.lines.push_back(std::move(current)), current = {};
  }
  if (!current.items.empty()) file.lines.push_back(std::move(current));
  return file;
}

}  // namespace pt::sheet
