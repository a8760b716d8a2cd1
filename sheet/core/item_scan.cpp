#include "sheet/core/item_scan.h"

#include <algorithm>
#include <string_view>

namespace pt::sheet {

ItemScanner::ItemScanner(const ByteStream& stream, NumberItems is_number)
    : is_number_(is_number), reader_(stream()) {
  byte_order_mark_ = reader_.skip_byte_order_mark();
}

bool ItemScanner::ReadItem(ItemView& item) {
  item = ItemView{};
  if (done_) return false;
  item.line = reader_.line();
  text_.clear();
  int code = 0;
  if (is_number_(items_)) {
    float value = 0;
    code = reader_.read_number(value);
    if (code == 0) text_ = reader_.last_number_text();
  } else {
    code = reader_.append_text(text_);  // text_ is empty: the plain items' quick path
  }
  if (code != 0) {
    done_ = true;
    if (reader_.item_too_long()) oversized_ = Oversized{item.line, items_};
    std::string().swap(text_);
    return false;
  }
  ++items_;
  item.text = text_;
  item.ends_line = reader_.line_closed();
  open_items_ = item.ends_line ? 0 : open_items_ + 1;
  return true;
}

// A batch stops before an item read as a number: its text is the number's
// characters, which a plain item's need not be.
bool ItemScanner::TakeBatch() {
  const auto most = static_cast<int>(is_number_.text_run(items_, kBatch));
  if (most == 0 || done_) return false;
  batch_line_ = reader_.line();
  batch_ends_ = 0;
  line_from_ = 0;
  carried_ = open_items_;
  reader_.tell_lines(this);
  batch_size_ = reader_.take_plain_items(batch_, most);
  reader_.tell_lines(nullptr);
  batch_next_ = 0;
  return batch_size_ > 0;
}

// A line the batch ends: the items of the line before the batch and the
// batch's own up to the one that ends it.
void ItemScanner::line(long, std::size_t items, bool) {
  const int end = line_from_ + static_cast<int>(items - carried_) - 1;
  batch_ends_ |= std::uint64_t{1} << end;
  line_from_ = end + 1;
  carried_ = 0;
}

LineTally::LineTally(const RecordShape& shape)
    : shape_(shape),
      first_record_(shape.first_items != 0 ? shape.first_items : shape.items_each),
      in_first_(shape.first_items != 0) {}

void LineTally::add(const ItemView& item) {
  if (in_line_ == 0) {
    line_ = item.line;
    line_starts_at_ = items_;
  }
  ++in_line_;
  has_text_ = has_text_ || !item.text.empty();
  Advance(1);
  if (item.ends_line) close();
}

void LineTally::line(long first, std::size_t items, bool blank) {
  line_ = first;
  line_starts_at_ = items_;
  in_line_ = items;
  has_text_ = !blank;  // looked at for a line of one item alone
  Advance(items);
  close();
}

void LineTally::lines(long first, const Line* run, std::size_t count) {
  for (std::size_t i = 0; i < count;) {
    const std::size_t fitting = InStep(run + i, count - i);
    i += fitting;
    if (i == count) break;
    line(first + static_cast<long>(i), run[i].items, run[i].blank);
    ++i;
  }
}

// How many of the lines from run on hold one record each while the lines are
// in step: those only count, as line() would, without the rest of the tally.
std::size_t LineTally::InStep(const Line* run, std::size_t count) {
  if (in_first_ || out_of_step_ || phase_ != 0 || items_ < first_record_) return 0;
  const std::size_t each = shape_.items_each;
  std::size_t n = 0;
  while (n < count && run[n].items == each && !(each == 1 && run[n].blank)) ++n;
  items_ += n * each;
  lines_ += n;
  fitting_ += n;
  return n;
}

// A division a line would cost as much as the rest of the tally.
void LineTally::Advance(std::size_t items) {
  const std::size_t before = items_;
  items_ += items;
  if (items_ < first_record_) return;
  std::size_t phase = before >= first_record_ ? phase_ + items : items_ - first_record_;
  if (phase >= shape_.items_each)
    phase = phase < 2 * shape_.items_each ? phase - shape_.items_each : phase % shape_.items_each;
  phase_ = phase;
}

void LineTally::close() {
  if (in_line_ == 0) return;
  Count();
  Step();
  in_line_ = 0;
  has_text_ = false;
}

// The first record's lines are one line of the count when it is a record
// of its own (the league file's title and counts).
void LineTally::Count() {
  const bool holds_items = in_line_ > 1 || has_text_;
  if (in_first_) {
    first_lines_ = first_lines_ || holds_items;
    if (items_ < first_record_) return;
    in_first_ = false;
    if (!first_lines_) return;
    ++lines_;
    if (items_ == first_record_) ++fitting_;
    return;
  }
  if (!holds_items) return;
  ++lines_;
  if (in_line_ == shape_.items_each) ++fitting_;
}

// Whether the line ended where a record ends. A record the load reads that
// begins inside a line, where the lines are out of step with the records
// (the line began or ends out of step), is shifted: the first line out of
// step is at fault. A line of two whole records, or a record over two
// lines, shifts nothing.
void LineTally::Step() {
  const bool began_in_step = !out_of_step_;
  const bool in_step = items_ >= first_record_ && phase_ == 0;
  if (!in_step && !out_of_step_) out_of_step_ = ShiftedLine{line_, in_line_};
  if (!shifted_ && !(began_in_step && in_step) && ARecordReadBeginsInside())
    shifted_ = out_of_step_;
  if (in_step) out_of_step_.reset();
}

bool LineTally::ARecordReadBeginsInside() const {
  std::size_t start = first_record_;
  if (line_starts_at_ >= start)
    start += ((line_starts_at_ - start) / shape_.items_each + 1) * shape_.items_each;
  return start < items_ && start < shape_.items_read;
}

// "152,4": digits, a comma and a digit, as a decimal comma writes a number.
bool HasDecimalComma(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || comma + 1 >= text.size()) return false;
  const std::size_t digit = text.find_first_of("0123456789");
  return digit < comma && text.find_first_not_of(" +-.0123456789") >= comma &&
         text[comma + 1] >= '0' && text[comma + 1] <= '9';
}

Layout LayoutOf(const ByteStream& stream, const NumberItems& is_number, const RecordShape& shape) {
  Layout layout;
  ItemScanner scanner(stream, is_number);
  layout.byte_order_mark = scanner.byte_order_mark();
  const std::size_t first_record = shape.first_items != 0 ? shape.first_items : shape.items_each;
  LineTally lines(shape);
  const bool commas = shape.number_item < shape.items_each;  // else no item is looked at
  std::size_t index = 0;
  for (ItemView item; scanner.next(item); ++index) {
    layout.last_line = item.line;
    lines.add(item);
    // The records begin after the first items (none in a bowler file).
    if (commas && index >= shape.first_items && index < shape.items_read &&
        (index - shape.first_items) % shape.items_each == shape.number_item &&
        HasDecimalComma(item.text))
      layout.comma_numbers.push_back(CommaNumber{item.line, std::string(item.text)});
    if (layout.first_items.size() < first_record)
      layout.first_items.push_back(ScannedItem{std::string(item.text), item.line, item.ends_line});
  }
  lines.close();
  layout.by_line = lines.by_line();
  if (layout.by_line) layout.shifted = lines.shifted();
  layout.oversized = scanner.oversized();
  return layout;
}

RecordReader::RecordReader(const ByteStream& stream, NumberItems is_number, const Layout& layout,
                           std::size_t first_items, std::size_t items_each)
    : scanner_(stream, is_number),
      by_line_(layout.by_line),
      whole_first_(first_items != 0),
      want_(first_items != 0 ? first_items : items_each),
      items_each_(items_each) {}

bool RecordReader::next(Record& record) {
  record.line = 0;
  record.count = 0;
  record.items.clear();  // its room is kept for the next record
  record.blank = true;
  // A line's items past these are counted, not kept: the checks look at the
  // items a record should have and the one after them.
  const std::size_t kept = want_ + 1;
  for (ItemView item; record.count < want_ || by_line_;) {
    if (!scanner_.next(item)) break;
    if (record.count == 0) record.line = item.line;
    ++record.count;
    record.blank = record.blank && item.text.empty();
    if (record.items.size() < kept) record.items.emplace_back(item.text);
    // The first record of its own may stand on lines of its own.
    if (by_line_ && item.ends_line && !(whole_first_ && record.count < want_)) break;
  }
  want_ = items_each_;
  whole_first_ = false;
  return record.count != 0;
}

}  // namespace pt::sheet
