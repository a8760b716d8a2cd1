#include "toolkit/text/item_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>

#include "toolkit/text/error_codes.h"
#include "toolkit/text/numbers.h"
#include "toolkit/text/separator_scan.h"

namespace pt {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kTooLong = -2;  // take_until: the item is longer than kLongestItem
constexpr unsigned char kEndOfData = 26;

// The bytes that end a run of item characters; code 26 always does.
struct StopSet {
  bool marks[256] = {};
};

constexpr StopSet make_stops(std::string_view bytes) {
  StopSet set{};
  set.marks[kEndOfData] = true;
  for (const char c : bytes) set.marks[static_cast<unsigned char>(c)] = true;
  return set;
}

constexpr StopSet kQuotedStops = make_stops("\"");
constexpr StopSet kTextStops = make_stops(",\r\n");
constexpr StopSet kNumberStops = make_stops(", \r\n");

}  // namespace

ItemReader::ItemReader(Refill refill) : refill_(std::move(refill)), buf_(kBufferSize) {}

bool ItemReader::fill() {
  if (at_end_) return false;
  const long n = refill_(buf_.data(), buf_.size());
  if (n <= 0) {
    if (n < 0) read_error_ = errno != 0 ? errno : EIO;
    at_end_ = true;
    return false;
  }
  taken_before_ += len_;
  bits_valid_ = false;
  pos_ = 0;
  len_ = std::min(static_cast<std::size_t>(n), buf_.size());
  return true;
}

int ItemReader::peek() {
  if (at_end_ || (pos_ == len_ && !fill())) return -1;
  const auto c = static_cast<unsigned char>(buf_[pos_]);
  if (c == kEndOfData) {
    at_end_ = true;
    return -1;
  }
  return c;
}

void ItemReader::advance() { ++pos_; }

bool ItemReader::skip_byte_order_mark() {
  if (offset() != 0 || (len_ == 0 && !fill())) return false;
  while (len_ < 3 && !at_end_) {  // a short first read: the mark may span reads
    const long n = refill_(buf_.data() + len_, buf_.size() - len_);
    if (n <= 0) break;
    len_ += static_cast<std::size_t>(n);
  }
  bits_valid_ = false;
  if (len_ < 3 || std::memcmp(buf_.data(), "\xEF\xBB\xBF", 3) != 0) return false;
  pos_ = 3;
  return true;
}

int ItemReader::take_until(std::string& out, std::size_t start, const bool (&stop)[256]) {
  for (;;) {
    if (at_end_ || (pos_ == len_ && !fill())) return -1;
    const char* begin = buf_.data() + pos_;
    const char* end = buf_.data() + len_;
    const char* hit =
        std::find_if(begin, end, [&stop](char c) { return stop[static_cast<unsigned char>(c)]; });
    out.append(begin, static_cast<std::size_t>(hit - begin));
    pos_ += static_cast<std::size_t>(hit - begin);
    if (out.size() - start > kLongestItem) {
      out.resize(start);
      item_too_long_ = true;
      return kTooLong;
    }
    if (hit != end) return peek();
  }
}

int ItemReader::begin_item() {
  while (peek() == ' ') advance();
  if (peek() >= 0) return 0;
  return read_error_ != 0 ? code_for_errno(read_error_) : code::kInputPastEnd;
}

void ItemReader::skip_line_end() {
  if (peek() == '\n') advance();
}

bool ItemReader::end_item() {
  while (peek() == ' ') advance();
  const int c = peek();
  if (c == ',' || c == '\n') {
    advance();
  } else if (c == '\r') {
    advance();
    skip_line_end();
  }
  return c == '\n' || c == '\r';
}

int ItemReader::counted(int code, bool has_text, bool line_end) {
  if (code != 0) return code;
  ++line_items_;
  last_empty_ = !has_text;
  if (line_end) line_ended(line_items_, line_items_ == 1 && last_empty_);
  return 0;
}

void ItemReader::line_ended(std::size_t items, bool blank) {
  ++line_ends_;
  if (lines_ != nullptr) lines_->line(line_first_, items, blank);
  // Only blanks stand between a line end and the next item.
  line_first_ = line_ends_ + 1;
  line_items_ = 0;
}

void ItemLines::lines(long first, const Line* run, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    line(first + static_cast<long>(i), run[i].items, run[i].blank);
}

void ItemReader::lines_ended(const ItemLines::Line* run, std::size_t count) {
  if (count == 0) return;
  if (lines_ != nullptr) lines_->lines(line_first_, run, count);
  line_ends_ += static_cast<long>(count);
  line_first_ = line_ends_ + 1;
  line_items_ = 0;
}

void ItemReader::end_lines() {
  if (line_items_ != 0 && lines_ != nullptr)
    lines_->line(line_first_, line_items_, line_items_ == 1 && last_empty_);
  line_items_ = 0;
}

int ItemReader::read_to_end() {
  std::string_view plain[64];
  std::string text;
  int code = 0;
  while (code == 0) {
    if (take_plain_items(plain, 64) > 0) continue;
    text.clear();
    code = append_text(text);
  }
  end_lines();
  return code;
}

// Every CR, and every LF that no CR comes before: the text follows a quote.
void ItemReader::count_line_ends(std::string_view text) {
  char before = '"';
  for (const char c : text) {
    if (c == '\r' || (c == '\n' && before != '\r')) ++line_ends_;
    before = c;
  }
}

int ItemReader::read_text(std::string& out) {
  if (const int code = begin_item()) return code;
  out.clear();
  return text_item(out, 0);
}

int ItemReader::append_text(std::string& out) {
  if (append_plain_text(out)) return 0;
  if (const int code = begin_item()) return code;
  return text_item(out, out.size());
}

// Most items of a league are plain: no quote, no blank at either end, ended
// by a comma or a line end that is in the buffer already, with the byte after
// it (a CR's LF). Such an item is taken in one scan; anything else is left
// for the full reading, which gives the same text.
bool ItemReader::append_plain_text(std::string& out) {
  if (at_end_ || read_error_ != 0 || len_ - pos_ < 2) return false;
  const char* begin = buf_.data() + pos_;
  const char* end = buf_.data() + len_;
  const unsigned char first = static_cast<unsigned char>(*begin);
  if (first == ' ' || first == '"' || first == kEndOfData) return false;
  const char* hit = begin;
  while (hit != end && !kTextStops.marks[static_cast<unsigned char>(*hit)]) ++hit;
  if (end - hit < 2 || *hit == static_cast<char>(kEndOfData)) return false;
  if (hit != begin && hit[-1] == ' ') return false;
  const auto length = static_cast<std::size_t>(hit - begin);
  out.append(begin, length);
  pos_ += length + 1;
  if (*hit == '\r' && hit[1] == '\n') ++pos_;
  counted(0, length != 0, *hit != ',');
  return true;
}

bool ItemReader::scan_bits_at(std::size_t at) {
  bits_at_ = at;
  bits_valid_ = at + 64 < len_;  // so a separator's next byte is in the buffer too
  if (bits_valid_) bits_ = separator_bits(buf_.data() + at);
  return bits_valid_;
}

// The same items as the exact reading takes them, and the same bytes
// consumed: a comma or an LF, or a CR with the LF after it. The separators
// come from the window's bits one after another, so finding the next item
// never waits for a byte of this one.
int ItemReader::take_plain_items(std::string_view* out, int most) {
  // An LF here would be an item's end of its own, which the bits leave out
  // after a CR.
  if (at_end_ || read_error_ != 0 || pos_ >= len_ || buf_[pos_] == '\n') return 0;
  if ((!bits_valid_ || pos_ < bits_at_ || pos_ >= bits_at_ + 64) && !scan_bits_at(pos_)) return 0;
  const char* buf = buf_.data();
  std::size_t pos = pos_;
  // The line's items are counted by where they stand in out: none for each.
  std::size_t carried = line_items_;  // the line's items read before this call
  int line_start = 0;                 // where in out the line's next items begin
  // The lines ended here, told after the loop: a call a line end would cost
  // the loop more than its scan.
  ItemLines::Line* const ended = ended_;
  std::size_t ends = 0;
  std::uint64_t stops = bits_.stops & (~std::uint64_t{0} << (pos - bits_at_));
  int taken = 0;
  while (taken < most) {
    if (stops == 0) {  // the item goes on in the next window
      if (!scan_bits_at(bits_at_ + 64)) break;
      stops = bits_.stops & (~std::uint64_t{0} << (pos > bits_at_ ? pos - bits_at_ : 0));
      continue;
    }
    const int bit = __builtin_ctzll(stops);
    const std::size_t stop = bits_at_ + static_cast<std::size_t>(bit);
    const std::size_t length = stop - pos;
    if (buf[stop] == static_cast<char>(kEndOfData) || length >= 0x80) break;
    if (length > 0 && (buf[pos] == ' ' || buf[pos] == '"' || buf[stop - 1] == ' ')) break;
    out[taken++] = std::string_view(buf + pos, length);
    if (buf[stop] != ',') {  // a CR or an LF
      const std::size_t items = carried + static_cast<std::size_t>(taken - line_start);
      if (ends == std::size(ended_)) {
        lines_ended(ended, ends);
        ends = 0;
      }
      ended[ends++] = ItemLines::Line{items, items == 1 && length == 0};
      carried = 0;
      line_start = taken;
    }
    pos = stop + 1 + ((bits_.pairs >> bit) & 1);
    stops &= stops - 1;
  }
  pos_ = pos;
  lines_ended(ended, ends);
  line_items_ = carried + static_cast<std::size_t>(taken - line_start);
  if (taken > 0) last_empty_ = out[taken - 1].empty();
  return taken;
}

int ItemReader::text_item(std::string& out, std::size_t start) {
  bool line_end = false;
  if (peek() == '"') {
    read_quoted_ = true;
    advance();
    // Without a closing quote the text runs to the end of the data.
    const int c = take_until(out, start, kQuotedStops.marks);
    if (c == kTooLong) return code::kInputPastEnd;
    count_line_ends(std::string_view(out).substr(start));
    if (c == '"') {
      advance();
      line_end = end_item();
    }
  } else {
    const int c = take_until(out, start, kTextStops.marks);
    if (c == kTooLong) return code::kInputPastEnd;
    if (c == ',' || c == '\n') {
      advance();
    } else if (c == '\r') {
      advance();
      skip_line_end();
    }
    line_end = c == '\n' || c == '\r';
    // Blanks before the item were skipped; those at its end go.
    const std::size_t last = out.find_last_not_of(' ');
    out.resize(last == std::string::npos || last < start ? start : last + 1);
  }
  return counted(read_error_ != 0 ? code_for_errno(read_error_) : 0, out.size() > start, line_end);
}

int ItemReader::read_number(float& out) {
  if (const int code = begin_item()) return code;
  number_.clear();
  if (take_until(number_, 0, kNumberStops.marks) == kTooLong) {
    std::string().swap(number_);
    return code::kInputPastEnd;
  }
  const bool line_end = end_item();
  if (read_error_ != 0) return code_for_errno(read_error_);
  out = text_number(number_);
  const bool has_text = !number_.empty();
  // A huge number item should not pin its memory for the rest of the file.
  if (number_.capacity() > kBufferSize) std::string().swap(number_);
  return counted(0, has_text, line_end);
}

}  // namespace pt
