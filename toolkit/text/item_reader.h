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
  // The characters of the last number item, as they stood.
  const std::string& last_number_text() const { return number_; }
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
  void end_item();       // skips blanks, then one comma or one line end
  void skip_line_end();  // after a CR: the LF that belongs to it
  // The separator bits of the 64 bytes from `at`; false when they are not
  // all in the buffer with the byte after them.
  bool scan_bits_at(std::size_t at);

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
};

}  // namespace pt
