#include "sheet/check/item_scan.h"

#include <algorithm>
#include <cstring>

namespace pt::sheet {

namespace {
// The reader's refill, keeping each byte it hands over until it is counted.
template <typename Seen>
ItemReader::Refill Keeping(ItemReader::Refill refill, std::shared_ptr<Seen> seen) {
  return [refill = std::move(refill), seen](char* buf, std::size_t cap) -> long {
    const long n = refill(buf, cap);
    if (n > 0) {
      seen->bytes.erase(0, seen->head);
      seen->head = 0;
      seen->bytes.append(buf, static_cast<std::size_t>(n));
    }
    return n;
  };
}
}  // namespace

ItemScanner::ItemScanner(const ByteStream& stream, NumberItems is_number)
    : seen_(std::make_shared<Seen>()),
      is_number_(std::move(is_number)),
      reader_(Keeping(stream(), seen_)) {
  byte_order_mark_ = reader_.skip_byte_order_mark();
}

long ItemScanner::LineAt(std::size_t offset) {
  // CR LF, a CR alone and an LF alone each end a line: every CR, and every
  // LF that no CR comes before.
  Seen& seen = *seen_;
  const std::size_t n = std::min(offset - seen.start, seen.bytes.size() - seen.head);
  for (std::size_t i = seen.head; i < seen.head + n; ++i) {
    const char c = seen.bytes[i];
    if (c == '\r' || (c == '\n' && !seen.after_cr)) ++seen.line;
    seen.after_cr = c == '\r';
  }
  seen.head += n;
  seen.start += n;
  return seen.line;
}

bool ItemScanner::next(ScannedItem& item) {
  item = ScannedItem{};
  if (done_) return false;
  const std::size_t start = reader_.offset();
  int code = 0;
  if (is_number_(items_)) {
    float value = 0;
    code = reader_.read_number(value);
    if (code == 0) item.text = reader_.last_number_text();
  } else {
    code = reader_.read_text(item.text);
  }
  item.line = LineAt(start);
  if (code != 0) {
    done_ = true;
    if (reader_.item_too_long()) oversized_ = Oversized{item.line, items_};
    std::string().swap(seen_->bytes);
    return false;
  }
  ++items_;
  // The separator the item took: a line end closes the line.
  const std::size_t end = reader_.offset();
  const std::size_t last = seen_->head + (end - 1 - seen_->start);
  if (end > start && last < seen_->bytes.size())
    item.ends_line = seen_->bytes[last] == '\n' || seen_->bytes[last] == '\r';
  return true;
}

Layout LayoutOf(const ByteStream& stream, const NumberItems& is_number, std::size_t first_items,
                std::size_t items_each) {
  Layout layout;
  ItemScanner scanner(stream, is_number);
  layout.byte_order_mark = scanner.byte_order_mark();
  const std::size_t first_record = first_items != 0 ? first_items : items_each;
  std::size_t fitting = 0, lines = 0;
  std::size_t in_line = 0;     // items of the line so far
  bool line_has_text = false;  // an empty line is one empty item
  bool first_line = true;
  auto close_line = [&] {
    if (in_line == 0) return;
    if (in_line > 1 || line_has_text) {
      ++lines;
      if (in_line == (first_line ? first_record : items_each)) ++fitting;
    }
    first_line = false;
    in_line = 0;
    line_has_text = false;
  };
  for (ScannedItem item; scanner.next(item);) {
    layout.last_line = item.line;
    ++in_line;
    line_has_text = line_has_text || !item.text.empty();
    const bool ends_line = item.ends_line;
    if (layout.first_items.size() < first_record) layout.first_items.push_back(std::move(item));
    if (ends_line) close_line();
  }
  close_line();
  layout.by_line = fitting * 2 >= lines;
  layout.oversized = scanner.oversized();
  return layout;
}

RecordReader::RecordReader(const ByteStream& stream, NumberItems is_number, const Layout& layout,
                           std::size_t first_items, std::size_t items_each)
    : scanner_(stream, std::move(is_number)),
      by_line_(layout.by_line),
      want_(first_items != 0 ? first_items : items_each),
      items_each_(items_each) {}

bool RecordReader::next(Record& record) {
  record = Record{};
  // A line's items past these are counted, not kept: the checks look at the
  // items a record should have and the one after them.
  const std::size_t kept = want_ + 1;
  for (ScannedItem item; record.count < want_ || by_line_;) {
    if (!scanner_.next(item)) break;
    if (record.count == 0) record.line = item.line;
    ++record.count;
    record.blank = record.blank && item.text.empty();
    if (record.items.size() < kept) record.items.push_back(std::move(item.text));
    if (by_line_ && item.ends_line) break;
  }
  want_ = items_each_;
  return record.count != 0;
}

}  // namespace pt::sheet
