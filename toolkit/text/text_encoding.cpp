#include "toolkit/text/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "toolkit/text/separator_scan.h"
#include "toolkit/text/utf8.h"

#if defined(__SSE2__) && !defined(PT_PORTABLE_SCAN)
#include <emmintrin.h>
#define PT_WIDE_TEXT_SCAN 1
#endif

namespace pt {

namespace {

// The code points that text written in UTF-8 is made of: letters (Latin,
// Greek, Cyrillic, Hebrew, Arabic, CJK, Hangul), combining accents,
// punctuation, currency signs, and the box lines of CP437 text converted to
// UTF-8. IPA and other rarities that two CP437 bytes can spell are not.
bool IsTextCodePoint(char32_t cp) {
  return (cp >= 0xA0 && cp <= 0x24F) || (cp >= 0x300 && cp <= 0x52F) ||
         (cp >= 0x590 && cp <= 0x6FF) || (cp >= 0x1E00 && cp <= 0x1FFF) ||
         (cp >= 0x2000 && cp <= 0x214F) || (cp >= 0x2500 && cp <= 0x259F) ||
         (cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF);
}

constexpr unsigned char kEndOfData = 26;
constexpr char32_t kByteOrderMark = 0xFEFF;

}  // namespace

std::size_t plain_run_end(std::string_view text, std::size_t from) {
  const char* p = text.data();
  std::size_t i = from;
#ifdef PT_WIDE_TEXT_SCAN
  if (separator_scan() == SeparatorScan::Wide) {
    const __m128i end_byte = _mm_set1_epi8(static_cast<char>(kEndOfData));
    for (; i + 16 <= text.size(); i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      // The high bit of each byte, and each 26.
      const int stop = _mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, end_byte));
      if (stop != 0) return i + static_cast<std::size_t>(__builtin_ctz(stop));
    }
  }
#endif
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL, kOnes = 0x0101010101010101ULL;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    const std::uint64_t end = w ^ (kOnes * kEndOfData);  // a byte of 0 where w has a 26
    if ((w & kHigh) != 0 || ((end - kOnes) & ~end & kHigh) != 0) break;
  }
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c >= 0x80 || c == kEndOfData) break;
  }
  return i;
}

namespace {

long line_ends_bytewise(const char* p, std::size_t from, std::size_t to, bool after_cr) {
  long ends = 0;
  for (std::size_t k = from; k < to; ++k) {
    ends += (p[k] == '\r') | ((p[k] == '\n') & !after_cr);
    after_cr = p[k] == '\r';
  }
  return ends;
}

#ifdef PT_WIDE_TEXT_SCAN
// Each CR and each LF that no CR comes just before, 16 bytes at a time.
long line_ends_wide(const char* p, std::size_t& from, std::size_t to, bool after_cr) {
  const __m128i cr_byte = _mm_set1_epi8('\r'), lf_byte = _mm_set1_epi8('\n');
  long ends = 0;
  unsigned carry = after_cr ? 1 : 0;
  for (; from + 16 <= to; from += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
    const auto cr = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr_byte)));
    const auto lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf_byte)));
    ends += __builtin_popcount(cr) + __builtin_popcount(lf & ~((cr << 1) | carry));
    carry = cr >> 15;
  }
  return ends;
}
#endif

}  // namespace

long line_ends(std::string_view text, std::size_t from, std::size_t to, bool& after_cr) {
  if (from == to) return 0;
  const char* p = text.data();
  long ends = 0;
  std::size_t k = from;
#ifdef PT_WIDE_TEXT_SCAN
  if (separator_scan() == SeparatorScan::Wide) ends = line_ends_wide(p, k, to, after_cr);
#endif
  ends += line_ends_bytewise(p, k, to, k == from ? after_cr : p[k - 1] == '\r');
  after_cr = p[to - 1] == '\r';
  return ends;
}

bool Utf8Verdict::take(const Utf8Step& step) {
  if (step.error != Utf8Error::None) return false;
  seen_ = true;
  // The byte-order mark's character inside a file (two files joined, say)
  // tells nothing of the rest.
  if (step.length >= 3 && step.code_point != kByteOrderMark)
    long_seen_ = true;
  else if (!IsTextCodePoint(step.code_point))
    odd_ = true;
  return true;
}

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Calls look(text, at_end) on the stream's bytes, a read at a time, each time
// with the bytes look left (a sequence the read cut) before the new ones;
// look returns how many it took, or npos to stop.
template <class Look>
void each_read(const ByteStream& stream, std::size_t chunk, Look look) {
  const ItemReader::Refill refill = stream();
  std::string text;
  text.reserve(chunk + 4);
  for (bool at_end = false; !at_end;) {
    const std::size_t kept = text.size();
    text.resize(kept + chunk);
    const long n = refill(text.data() + kept, chunk);
    at_end = n <= 0;
    text.resize(kept + (n > 0 ? static_cast<std::size_t>(n) : 0));
    const std::size_t taken = look(std::string_view(text), at_end);
    if (taken == std::string::npos) return;
    text.erase(0, taken);
  }
}

}  // namespace

std::optional<Utf8Text> utf8_text_in(const ByteStream& stream, bool byte_order_mark) {
  std::optional<Utf8Text> found;
  Utf8Verdict verdict;
  long line = 1, last_utf8_line = 0;
  bool after_cr = false, first = true, decided = false;
  each_read(stream, kChunk, [&](std::string_view text, bool at_end) -> std::size_t {
    std::size_t i = 0;
    if (first && byte_order_mark && text.size() >= 3) i = 3;
    if (first && (text.size() >= 3 || at_end)) first = false;
    if (first) return 0;
    while (i < text.size()) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte == kEndOfData) return std::string::npos;  // the end of the data
      if (byte < 0x80) {
        const std::size_t end = plain_run_end(text, i);
        line += line_ends(text, i, end, after_cr);
        i = end;
        continue;
      }
      after_cr = false;
      const Utf8Step step = next_code_point(text, i);
      if (step.error == Utf8Error::Truncated && !at_end) return i;  // read on
      if (!verdict.take(step)) {
        decided = true;  // not UTF-8
        return std::string::npos;
      }
      if (!found) {
        found = Utf8Text{line, std::string(text.substr(i, step.length)), step.code_point, 0};
      } else if (line != last_utf8_line) {
        ++found->more_lines;
      }
      last_utf8_line = line;
      i += step.length;
    }
    return i;
  });
  if (decided || !verdict.utf8()) return std::nullopt;
  return found;
}

namespace {

// Takes the sequences of text from i on into the verdict: the place where a
// sequence the text cuts begins (when more is to come), or npos when the
// data ends at a 26 or a byte is in no sequence (wrong is set).
std::size_t take_sequences(std::string_view text, std::size_t i, bool at_end, Utf8Verdict& verdict,
                           bool& wrong) {
  for (i = plain_run_end(text, i); i < text.size(); i = plain_run_end(text, i)) {
    if (text[i] == static_cast<char>(kEndOfData)) return std::string::npos;
    const Utf8Step step = next_code_point(text, i);
    if (step.error == Utf8Error::Truncated && !at_end) return i;
    if (!verdict.take(step)) {
      wrong = true;
      return std::string::npos;
    }
    i += step.length;
  }
  return i;
}

}  // namespace

bool reads_as_utf8(const ByteStream& stream, bool byte_order_mark) {
  Utf8Verdict verdict;
  bool first = true, wrong = false;
  // Reads of 1 MiB: the pass over a whole UTF-8 file costs little more than its copy.
  each_read(stream, 16 * kChunk, [&](std::string_view text, bool at_end) -> std::size_t {
    if (first && text.size() < 3 && !at_end) return 0;
    const std::size_t from = first && byte_order_mark && text.size() >= 3 ? 3 : 0;
    first = false;
    return take_sequences(text, from, at_end, verdict, wrong);
  });
  return !wrong && verdict.utf8();
}

bool reads_as_utf8(std::string_view rest) {
  Utf8Verdict verdict;
  bool wrong = false;
  take_sequences(rest, 0, true, verdict, wrong);
  return !wrong && verdict.utf8();
}

long line_at(const ByteStream& stream, std::size_t offset) {
  long line = 1;
  bool after_cr = false;
  each_read(stream, kChunk, [&](std::string_view text, bool) -> std::size_t {
    const std::size_t to = std::min(offset, text.size());
    line += line_ends(text, 0, to, after_cr);
    offset -= to;
    return offset == 0 ? std::string::npos : text.size();
  });
  return line;
}

bool begins_with_byte_order_mark(const ByteStream& stream) {
  const ItemReader::Refill refill = stream();
  char head[3];
  std::size_t have = 0;
  while (have < sizeof head) {
    const long n = refill(head + have, sizeof head - have);
    if (n <= 0) return false;
    have += static_cast<std::size_t>(n);
  }
  return std::memcmp(head, "\xEF\xBB\xBF", 3) == 0;
}

}  // namespace pt
