#include "sheet/check/item_scan.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace pt::sheet {

ItemReader ReaderOverBytes(std::string_view bytes) {
  auto pos = std::make_shared<std::size_t>(0);
  return ItemReader([bytes, pos](char* buf, std::size_t cap) -> long {
    const std::size_t n = std::min(cap, bytes.size() - *pos);
    std::memcpy(buf, bytes.data() + *pos, n);
    *pos += n;
    return static_cast<long>(n);
  });
}

ItemScanner::ItemScanner(std::string_view bytes, NumberItems is_number)
    : bytes_(bytes), is_number_(std::move(is_number)), reader_(ReaderOverBytes(bytes)) {
  byte_order_mark_ = reader_.skip_byte_order_mark();
}

bool ItemScanner::next(ScannedLine& line) {
  line = ScannedLine{};
  while (!done_) {
    const std::size_t start = reader_.offset();
    ScannedItem item;
    int code = 0;
    if (is_number_(items_)) {
      float value = 0;
      code = reader_.read_number(value);
      if (code == 0) item.text = reader_.last_number_text();
    } else {
      code = reader_.read_text(item.text);
    }
    if (code != 0) {
      done_ = true;
      break;
    }
    // CR LF, a CR alone and an LF alone each end a line: every LF, and every
    // CR that no LF follows.
    const char* from = bytes_.data() + counted_;
    const char* to = bytes_.data() + start;
    line_ += static_cast<long>(std::count(from, to, '\n'));
    for (const char* cr = from;
         (cr = static_cast<const char*>(std::memchr(cr, '\r', static_cast<std::size_t>(to - cr))));
         ++cr)
      if (cr + 1 == bytes_.data() + bytes_.size() || cr[1] != '\n') ++line_;
    counted_ = start;
    item.line = line_;
    if (line.items.empty()) line.line = line_;
    line.items.push_back(std::move(item));
    ++items_;
    // The separator the item took: a line end closes the line.
    const std::size_t end = reader_.offset();
    const char last = end > start ? bytes_[end - 1] : '\0';
    if (last == '\n' || last == '\r') return true;
  }
  return !line.items.empty();
}

bool Record::empty() const {
  return std::all_of(items.begin(), items.end(), [](const std::string& s) { return s.empty(); });
}

Layout LayoutOf(std::string_view bytes, const NumberItems& is_number, std::size_t first_items,
                std::size_t items_each) {
  Layout layout;
  ItemScanner scanner(bytes, is_number);
  layout.byte_order_mark = scanner.byte_order_mark();
  const std::size_t first_record = first_items != 0 ? first_items : items_each;
  std::size_t fitting = 0, lines = 0;
  ScannedLine line;
  for (bool first = true; scanner.next(line); first = false) {
    for (ScannedItem& item : line.items)
      if (layout.first_items.size() < first_record) layout.first_items.push_back(item);
    layout.last_line = line.items.back().line;
    if (line.items.size() == 1 && line.items[0].text.empty()) continue;  // an empty line
    ++lines;
    if (line.items.size() == (first ? first_record : items_each)) ++fitting;
  }
  layout.by_line = fitting * 2 >= lines;
  return layout;
}

RecordReader::RecordReader(std::string_view bytes, NumberItems is_number, const Layout& layout,
                           std::size_t first_items, std::size_t items_each)
    : scanner_(bytes, std::move(is_number)),
      by_line_(layout.by_line),
      want_(first_items != 0 ? first_items : items_each),
      items_each_(items_each) {}

bool RecordReader::next(Record& record) {
  record = Record{};
  if (by_line_) {
    if (!scanner_.next(line_)) return false;
    record.line = line_.line;
    for (ScannedItem& item : line_.items) record.items.push_back(std::move(item.text));
    return true;
  }
  while (record.items.size() < want_) {
    if (taken_ >= line_.items.size()) {
      taken_ = 0;
      if (!scanner_.next(line_)) break;
    }
    ScannedItem& item = line_.items[taken_++];
    if (record.items.empty()) record.line = item.line;
    record.items.push_back(std::move(item.text));
  }
  want_ = items_each_;
  return !record.items.empty();
}

}  // namespace pt::sheet
