// Reading items from an input channel: comma- and line-separated texts and
// numbers, with double quotes, code 26 as the end of the data, and no length
// limit on an item. A line ends with CR LF, a CR alone or an LF alone, so
// files saved with DOS or with Unix line ends read alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/text/separator_scan.h"

namespace pt {

// Told of each line of items as a reader passes it: the line it begins on
// (from 1; CR LF, a CR alone and an LF alone each end a line), how many
// items it holds and whether it is blank: one item without a character
// (an empty line, or one of blanks). A line of items
// ends with an item whose separator is a line end, so a quoted item that
// spans lines stands on the line it begins on, with the items after it.
class ItemLines {
 public:
  // A line's items as a run of lines gives them.
  struct Line {
    std::size_t items;
    bool blank;
  };

  virtual ~ItemLines() = default;
  virtual void line(long first, std::size_t items, bool blank) = 0;
  // Lines one after another, the first beginning on line `first`: told at
  // once, so a run of short lines costs one call.
  virtual void lines(long first, const Line* run, std::size_t count);
};

class ItemReader {
 public:
  // An item longer than this (far above any real record) is a bad record:
  // the read fails with 62 without holding the rest of it.
  static constexpr std::size_t kLongestItem = 1 << 20;

  // Fills buf with up to cap bytes: returns the count, 0 at the end of the
  // data, or -1 with errno set when the read failed.
  using Refill = std::function<long(char* buf, std::size_t cap)>;

  explicit ItemReader(Refill refill);

  // Each returns 0 on success, else a failure code: 62 when no character is
  // left before the item begins, 57 (or the mapped errno code) on a read error.
  // Blanks before an item are skipped first, so data that ends in blanks
  // gives 62 rather than one more empty item. The target is left as it was
  // on failure, except that a read error inside a text item leaves the part
  // read so far.
  int read_text(std::string& out);
  int read_number(float& out);
  // read_text for a caller that gathers many items in one buffer: the text
  // is added at the end of out, which otherwise keeps what it holds.
  int append_text(std::string& out);
  // The plain items at the reader's place, at most `most` of them, taken
  // without copying: each view holds an item's text, as read_text would give
  // it, and stays valid until the next read. A plain item has no quote and no
  // blank at either end, is shorter than 128 bytes and ends in a comma or a
  // line end that lies in the buffer with the byte after it. The items after
  // the first that is not plain are left for read_text. Returns the count.
  int take_plain_items(std::string_view* out, int most);

  // A UTF-8 byte-order mark at the very start is an editor's mark, never
  // part of a CP437 text: skipped. True when there was one.
  bool skip_byte_order_mark();
  // Bytes taken from the data so far: where the next item's blanks begin.
  std::size_t offset() const { return taken_before_ + pos_; }
  // Each line of items read from here on is told to lines (nullptr: none).
  void tell_lines(ItemLines* lines) { lines_ = lines; }
  // Tells the items read since the last line end as a line of their own:
  // at the end of the data, whose last item need not end its line.
  void end_lines();
  // Reads the items left for their lines alone, up to the end of the data or
  // an item that fails, then tells the last line (end_lines). Returns the
  // code that stopped it: 62 at the end of the data or at an item too long.
  int read_to_end();
  // Whether an item read so far was quoted.
  bool read_quoted() const { return read_quoted_; }
  // The characters of the last number item, as they stood.
  const std::string& last_number_text() const { return number_; }
  // The line the next item begins on, from 1: the line ends taken so far
  // (those inside quoted items too) and one.
  long line() const { return line_ends_ + 1; }
  // Whether the last item read ended its line: its separator was a line end.
  bool line_closed() const { return line_items_ == 0; }
  // Whether a read failed (with 62) because its item is longer than
  // kLongestItem, not because the data ended.
  bool item_too_long() const { return item_too_long_; }

 private:
  int peek();  // next byte 0-255, or -1 at the end (code 26 counts as the end)
  void advance();
  bool fill();
  // Moves the bytes before the first one marked in stop (or the end) to out
  // and returns that byte, not consumed, or -1.
  // kTooLong when the item from start on grows past kLongestItem.
  int take_until(std::string& out, std::size_t start, const bool (&stop)[256]);
  int text_item(std::string& out, std::size_t start);  // after begin_item: the text, from start
  bool append_plain_text(std::string& out);            // true when the item was plain and taken
  int begin_item();                                    // skips blanks: 0, or the code for no item
  bool end_item();       // skips blanks, then one comma or one line end: true for a line end
  void skip_line_end();  // after a CR: the LF that belongs to it
  // The separator bits of the 64 bytes from `at`; false when they are not
  // all in the buffer with the byte after them.
  bool scan_bits_at(std::size_t at);
  // An item read (code 0): counted in its line, which its line end closes.
  int counted(int code, bool has_text, bool line_end);
  void line_ended(std::size_t items, bool blank);  // past a line end that closes a line
  // Past `count` line ends of plain items, each closing a line.
  void lines_ended(const ItemLines::Line* run, std::size_t count);
  void count_line_ends(std::string_view text);  // those inside a quoted item

  Refill refill_;
  std::vector<char> buf_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  std::size_t taken_before_ = 0;  // bytes of the buffers before this one
  bool at_end_ = false;
  int read_error_ = 0;  // errno of a failed refill
  std::string number_;  // the characters of a number item, reused
  bool item_too_long_ = false;
  std::size_t bits_at_ = 0;  // the 64 bytes whose separator bits are in bits_
  SeparatorBits bits_;       // (none while bits_at_ + 64 >= len_)
  bool bits_valid_ = false;
  // The line of items being read: the line it begins on, its items so far.
  ItemLines* lines_ = nullptr;
  long line_ends_ = 0;  // line ends taken so far
  long line_first_ = 1;
  std::size_t line_items_ = 0;
  bool last_empty_ = false;  // the last item read had no character
  // The line ends take_plain_items passes, told after its loop; a member so
  // that the loop neither clears nor leaves it unset.
  ItemLines::Line ended_[64] = {};
  bool read_quoted_ = false;
};

}  // namespace pt
