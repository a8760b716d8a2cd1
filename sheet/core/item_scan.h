// A league file read item by item exactly as the loader reads it, with the
// line each item stands on, and cut into the records a check looks at. The
// file is streamed: what is held is one record, never the file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/text/byte_stream.h"
#include "toolkit/text/item_reader.h"

namespace pt::sheet {

// A stream over bytes held elsewhere; they must outlive it.
inline ByteStream StreamOfBytes(std::string_view bytes) { return stream_of_bytes(bytes); }

// The items the reader takes as numbers, counted from 0: those from `first`
// up to `end` (the league file's two counts are items 1 and 2); none by
// default. A range, so that a run of text items is known at once.
struct NumberItems {
  std::size_t first = 0, end = 0;
  bool operator()(std::size_t item) const { return item >= first && item < end; }
  // How many items from `item` on are read as text before a number; at most `most`.
  std::size_t text_run(std::size_t item, std::size_t most) const {
    if (item >= end || first >= end) return most;
    return item >= first ? 0 : std::min(most, first - item);
  }
};

struct ScannedItem {
  std::string text;        // for a number item, its characters as they stand
  long line = 0;           // from 1; a quoted item spanning lines is on its first
  bool ends_line = false;  // the item's separator was a line end
};

// A ScannedItem whose text stays only until the scanner's next item.
struct ItemView {
  std::string_view text;
  long line = 0;
  bool ends_line = false;
};

// An item longer than the reader takes: where it begins.
struct Oversized {
  long line = 0;
  std::size_t item = 0;  // from 0, in the file
};

class ItemScanner final : private ItemLines {
 public:
  ItemScanner(const ByteStream& stream, NumberItems is_number);
  bool byte_order_mark() const { return byte_order_mark_; }
  // The next item; false once no item is left. Inline: it is called for
  // every item of a file, and most come from a batch.
  bool next(ItemView& item) {
    if (batch_next_ == batch_size_ && !TakeBatch()) return ReadItem(item);
    const int i = batch_next_++;
    item.text = batch_[i];
    item.line = batch_line_;
    item.ends_line = ((batch_ends_ >> i) & 1) != 0;
    open_items_ = item.ends_line ? 0 : open_items_ + 1;
    batch_line_ += item.ends_line ? 1 : 0;  // a plain item holds no line end
    ++items_;
    return true;
  }
  // Set once the reading stopped at an item too long to read.
  const std::optional<Oversized>& oversized() const { return oversized_; }

 private:
  static constexpr int kBatch = 64;
  // The plain items are taken a batch at a time, as the load takes them, and
  // handed out one by one; the reader tells the lines they end.
  bool TakeBatch();
  bool ReadItem(ItemView& item);  // an item the batches leave, read in full
  void line(long first, std::size_t items, bool blank) override;

  NumberItems is_number_;
  ItemReader reader_;
  bool byte_order_mark_ = false;
  bool done_ = false;
  std::size_t items_ = 0;
  std::optional<Oversized> oversized_;
  std::string_view batch_[kBatch];
  int batch_size_ = 0, batch_next_ = 0;
  std::uint64_t batch_ends_ = 0;  // bit i: batch_[i] ends its line
  long batch_line_ = 0;           // the line of batch_[batch_next_]
  int line_from_ = 0;             // where in the batch the open line's items begin
  std::size_t carried_ = 0;       // the open line's items before them
  std::size_t open_items_ = 0;    // the items of the line being read so far
  std::string text_;              // an item the batches leave, read in full
};

// One record as a check sees it: the line it begins on, how many items it
// has and the first of them (a line far longer than a record is not held).
struct Record {
  long line = 0;
  std::size_t count = 0;
  std::vector<std::string> items;  // the first min(count, what a check looks at)
  bool blank = true;               // every item empty: a free slot
  bool empty() const { return blank; }
};

// A line of a file written a record a line that holds more or fewer items
// than a record, so that the records after it start elsewhere than their lines.
struct ShiftedLine {
  long line = 0;
  std::size_t items = 0;
};

// "152,4": digits, a comma and a digit, as a decimal comma writes a number.
bool HasDecimalComma(std::string_view text);

// A record's item that reads as a number but holds a decimal comma ("152,4").
struct CommaNumber {
  long line = 0;
  std::string text;
};

// How a file is laid out. One written a record a line (as the league program
// writes them) is checked line by line, so that one bad line is named and
// the lines after it are not blamed for its shift; one laid out otherwise
// (the loader reads items in one stream, whatever the lines) is cut into
// records in the order the loader reads them.
//
// The rule: the lines that hold items (a line with one empty item is no
// record's) are counted, the first record's lines as one (the league file's
// title and counts may stand on lines of their own); the file is written a
// record a line when at least half of them hold exactly one record's items.
struct Layout {
  bool by_line = false;
  bool byte_order_mark = false;
  std::vector<ScannedItem> first_items;  // the file's first items, up to the first record's
  long last_line = 0;                    // the line of the last item
  std::optional<Oversized> oversized;    // an item too long to read
  // In a file written a record a line: where a record the load reads begins
  // inside a line out of step with the records, the first line out of step.
  std::optional<ShiftedLine> shifted;
  std::vector<CommaNumber> comma_numbers;  // at number_item of each record read
};

// What a file's records are: first_items, the items of the first record when
// it differs from the others (the league file's first line), else 0;
// items_each, those of every other record; items_read, how many items the
// load reads (the rest of the file is no record's); number_item, the item of
// each later record read as a number, told when it holds a decimal comma.
struct RecordShape {
  std::size_t first_items = 0;
  std::size_t items_each = 1;
  std::size_t items_read = static_cast<std::size_t>(-1);
  std::size_t number_item = static_cast<std::size_t>(-1);
};

Layout LayoutOf(const ByteStream& stream, const NumberItems& is_number, const RecordShape& shape);

// The lines of a file as its items go by, told item by item (add) or by the
// reader of the items a line at a time (line): whether the file is written
// a record a line, and where the records first stop ending with their lines.
class LineTally final : public ItemLines {
 public:
  explicit LineTally(const RecordShape& shape);

  void add(const ItemView& item);
  void close();  // the line of the items added so far ends
  // A whole line at once, its items counted elsewhere.
  void line(long first, std::size_t items, bool blank) override;
  void lines(long first, const Line* run, std::size_t count) override;
  // How many items the load reads, once it knows: a record that begins past
  // them shifts nothing.
  void reads(std::size_t items) { shape_.items_read = items; }

  bool by_line() const { return fitting_ * 2 >= lines_; }
  const std::optional<ShiftedLine>& shifted() const { return shifted_; }

 private:
  void Advance(std::size_t items);
  std::size_t InStep(const Line* run, std::size_t count);
  void Count();
  void Step();
  bool ARecordReadBeginsInside() const;

  RecordShape shape_;
  std::size_t first_record_;
  bool in_first_;
  bool first_lines_ = false;
  std::size_t items_ = 0, in_line_ = 0, line_starts_at_ = 0;
  std::size_t phase_ = 0;  // items into a record, once the first record is past
  std::size_t lines_ = 0, fitting_ = 0;
  bool has_text_ = false;
  long line_ = 0;
  std::optional<ShiftedLine> out_of_step_, shifted_;
};

class RecordReader {
 public:
  RecordReader(const ByteStream& stream, NumberItems is_number, const Layout& layout,
               std::size_t first_items, std::size_t items_each);
  bool next(Record& record);

 private:
  ItemScanner scanner_;
  bool by_line_;
  bool whole_first_;  // the first record is read whole, over as many lines as it takes
  std::size_t want_;
  std::size_t items_each_;
};

}  // namespace pt::sheet
