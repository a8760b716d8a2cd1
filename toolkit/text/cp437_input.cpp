#include "toolkit/text/cp437_input.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "toolkit/text/cp437.h"
#include "toolkit/text/text_encoding.h"
#include "toolkit/text/utf8.h"

namespace pt {

namespace {

constexpr unsigned char kEndOfData = 26;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// unicode_to_cp437 of each code point below U+0800 (the two-byte ones, where
// a league's letters are), looked up instead of searched for.
struct TwoByteTable {
  std::int16_t byte[0x800];
};

constexpr TwoByteTable MakeTwoByteTable() {
  TwoByteTable table{};
  for (char32_t cp = 0; cp < 0x800; ++cp) table.byte[cp] = -1;
  for (int b = 255; b > 0; --b) {  // the lowest byte wins, as in the search
    const char32_t cp = kCp437ToUnicode[static_cast<std::size_t>(b)];
    if (cp < 0x800) table.byte[cp] = static_cast<std::int16_t>(b);
  }
  for (char32_t cp = 0x20; cp < 0x7F; ++cp) table.byte[cp] = static_cast<std::int16_t>(cp);
  return table;
}

constexpr TwoByteTable kTwoByte = MakeTwoByteTable();

int Cp437Of(char32_t cp) { return cp < 0x800 ? kTwoByte.byte[cp] : unicode_to_cp437(cp); }

class Reading {
 public:
  Reading(const ByteStream& stream, TextInput input, std::shared_ptr<TextReading> found,
          FaultChoice choice)
      : source_(stream()),
        stream_(stream),
        found_(std::move(found)),
        choice_(std::move(choice)),
        input_(input) {}

  long refill(char* buf, std::size_t cap) {
    if (failed_) {
      errno = EILSEQ;
      return -1;
    }
    if (mode_ == Mode::PassOn && pending_.empty()) return at_end_ ? 0 : source_(buf, cap);
    for (;;) {
      const std::size_t have = pending_.size();
      std::memcpy(buf, pending_.data(), have);
      pending_.clear();
      const long n = at_end_ ? 0 : source_(buf + have, cap - have);
      if (n < 0) return -1;
      if (n == 0) at_end_ = true;
      std::size_t len = have + static_cast<std::size_t>(n);
      buf_offset_ = taken_ - have;
      taken_ += static_cast<std::size_t>(n);
      if (first_) {
        // The mark may come in more than one read.
        if (len < kByteOrderMark.size() && !at_end_ &&
            kByteOrderMark.starts_with(std::string_view(buf, len))) {
          pending_.assign(buf, len);
          continue;
        }
        first_ = false;
        if (std::string_view(buf, len).starts_with(kByteOrderMark)) {
          found_->utf8 = found_->byte_order_mark = true;
          mode_ = Mode::Convert;
          std::memmove(buf, buf + kByteOrderMark.size(), len - kByteOrderMark.size());
          len -= kByteOrderMark.size();
          buf_offset_ += kByteOrderMark.size();
        } else if (input_ == TextInput::Utf8) {
          found_->utf8 = true;
          mode_ = Mode::Convert;
        }
      }
      std::size_t out = len;
      if (mode_ == Mode::Undecided) {
        const std::size_t p = plain_run_end(std::string_view(buf, len), 0);
        if (p < len) Decide(buf, p, len, cap);  // may read the rest of the file in
        out = Converting() ? Convert(buf, p, len) : len;
      } else if (Converting()) {
        out = Convert(buf, 0, len);
      }
      if (mode_ == Mode::Tentative && at_end_ && !failed_) Settle(verdict_.utf8());
      if (found_->read_again) {
        errno = EILSEQ;
        return -1;
      }
      if (out > 0 || at_end_ || failed_) return static_cast<long>(out);
    }
  }

 private:
  // Tentative: converted as UTF-8 while each sequence goes to the verdict,
  // until the file is known to be UTF-8 (Convert) or not.
  enum class Mode { Undecided, PassOn, Tentative, Convert };

  bool Converting() const { return mode_ == Mode::Tentative || mode_ == Mode::Convert; }

  // At the first byte above 127 (or a 26): every byte before it is plain
  // text, the same in both, so the reading goes on from here as what the
  // whole file is; a file bigger than the buffer is decided on the way.
  void Decide(char* buf, std::size_t from, std::size_t& len, std::size_t cap) {
    if (static_cast<unsigned char>(buf[from]) == kEndOfData) {  // nothing after it is read
      mode_ = Mode::PassOn;
    } else if (!ReadToEndInHand(buf, len, cap)) {
      mode_ = Mode::Tentative;
      found_->tentative = true;
    } else if (reads_as_utf8(std::string_view(buf + from, len - from))) {
      found_->utf8 = true;
      mode_ = Mode::Convert;
    } else {
      mode_ = Mode::PassOn;
    }
  }

  // The verdict once it is known; a file that is not UTF-8 simply passes
  // on when nothing was converted yet, else the reading fails, to be read
  // again as CP437.
  void Settle(bool utf8) {
    found_->tentative = false;
    if (utf8) {
      found_->utf8 = true;
      mode_ = Mode::Convert;
    } else if (converted_) {
      found_->read_again = failed_ = true;
    } else {
      mode_ = Mode::PassOn;
    }
  }

  // Whether the rest of the file fits in the buffer beside what it holds:
  // then the decision and the conversion take one pass over the bytes in
  // hand (a league file is mostly smaller than one read).
  bool ReadToEndInHand(char* buf, std::size_t& len, std::size_t cap) {
    while (!at_end_ && len < cap) {
      const long n = source_(buf + len, cap - len);
      if (n < 0) return false;  // the next read meets the error again
      if (n == 0) at_end_ = true;
      len += static_cast<std::size_t>(n);
      taken_ += static_cast<std::size_t>(n);
    }
    return at_end_;
  }

  // Converts buf[from, len) in place (CP437 is never longer) and gives the
  // end of the text; the start of a sequence the read cut is kept for the next.
  std::size_t Convert(char* buf, std::size_t from, std::size_t len) {
    const std::string_view text(buf, len);
    std::size_t out = from, i = from;
    while (i < len) {
      const auto byte = static_cast<unsigned char>(buf[i]);
      if (byte == kEndOfData) {  // the end of the data: the rest is never read
        if (mode_ == Mode::Tentative) Settle(verdict_.utf8());
        if (mode_ != Mode::Convert) return failed_ ? out : len;
        std::memmove(buf + out, buf + i, len - i);
        mode_ = Mode::PassOn;
        return out + (len - i);
      }
      if (byte < 0x80) {  // a run of plain text, as it stands
        const std::size_t end = plain_run_end(text, i);
        if (out != i) std::memmove(buf + out, buf + i, end - i);
        out += end - i;
        i = end;
        continue;
      }
      const Utf8Step step = next_code_point(text, i);
      if (step.error == Utf8Error::Truncated && !at_end_) {
        pending_.assign(buf + i, len - i);
        break;
      }
      if (mode_ == Mode::Tentative && !verdict_.take(step)) {
        Settle(false);
        return failed_ ? out : len;
      }
      const int cp437 = step.error == Utf8Error::None ? Cp437Of(step.code_point) : -1;
      if (cp437 >= 0) {
        buf[out++] = static_cast<char>(cp437);
        converted_ = true;
        i += step.length;
        continue;
      }
      if (mode_ == Mode::Tentative) {  // a fault only of a UTF-8 file: decided on all of it
        Settle(reads_as_utf8(stream_, false));
        if (mode_ != Mode::Convert) return failed_ ? out : len;
      }
      const bool not_utf8 = step.error != Utf8Error::None;
      // Only a fault needs its line: counted then, in a pass of its own.
      CharacterFault fault{line_at(stream_, buf_offset_ + i),
                           std::string(text.substr(i, step.length)), not_utf8 ? 0 : step.code_point,
                           not_utf8};
      i += step.length;
      if (const std::optional<char> instead = choice_ ? choice_(fault) : std::nullopt) {
        buf[out++] = *instead;
        continue;
      }
      found_->stopped = std::move(fault);
      failed_ = true;
      buf[out++] = '?';
      break;
    }
    return out;
  }

  ItemReader::Refill source_;
  ByteStream stream_;
  std::shared_ptr<TextReading> found_;
  FaultChoice choice_;
  TextInput input_;
  Mode mode_ = Mode::Undecided;
  Utf8Verdict verdict_;         // on the sequences met while tentative
  bool converted_ = false;      // a sequence was given converted: no passing on from there
  std::string pending_;         // the file's first bytes while the mark may come, or a cut sequence
  std::size_t taken_ = 0;       // bytes read from the source
  std::size_t buf_offset_ = 0;  // where in the file the bytes in hand begin
  bool first_ = true;
  bool at_end_ = false;
  bool failed_ = false;
};

}  // namespace

ItemReader::Refill cp437_text(const ByteStream& stream, TextInput input,
                              std::shared_ptr<TextReading> reading, FaultChoice choice) {
  if (input == TextInput::Cp437) return stream();
  auto state = std::make_shared<Reading>(stream, input, std::move(reading), std::move(choice));
  return [state](char* buf, std::size_t cap) { return state->refill(buf, cap); };
}

bool read_again_as_cp437(const ByteStream& stream, TextReading& reading) {
  if (reading.tentative) {
    reading.tentative = false;
    (reads_as_utf8(stream, false) ? reading.utf8 : reading.read_again) = true;
  }
  return reading.read_again;
}

}  // namespace pt
