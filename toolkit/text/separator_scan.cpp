/*
 * Turns 64 bytes into two 64-bit masks, item ends and CR LF pairs. The wide or the portable scan
 * gathers raw CR, LF and other-separator bits, and both hand them to one function that settles the
 * pairs, so they agree. A file-wide choice, read on each call, picks the scan.
 */
#include "toolkit/text/separator_scan.h"

#if defined(__SSE2__) && !defined(PT_PORTABLE_SCAN)
#include <emmintrin.h>
#define PT_WIDE_SCAN 1
#endif

namespace pt {

namespace {

constexpr char kEndOfData = 26;

// From the bits of the CRs, the LFs and the other separators of 64 bytes.
SeparatorBits combined(std::uint64_t cr, std::uint64_t lf, std::uint64_t others, char after) {
  // Bit i now tells whether byte i + 1 is an LF; p[64] supplies bit 63.
  const std::uint64_t lf_after = (lf >> 1) | (std::uint64_t{after == '\n'} << 63);
  const std::uint64_t pairs = cr & lf_after;
  // For "a\r\nb", cr is 2 and lf 4, so pairs is 2 and stops 2. A pair at bit 63 shifts out: the
  // next block marks its LF as a stop.
  return {(cr | lf | others) & ~(pairs << 1), pairs};
}

#ifdef PT_WIDE_SCAN
SeparatorScan chosen = SeparatorScan::Wide;

std::uint64_t bits_of(__m128i hits, int k) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * k);
}

SeparatorBits wide_bits(const char* p) {
  const __m128i comma = _mm_set1_epi8(','), cr_byte = _mm_set1_epi8('\r');
  const __m128i lf_byte = _mm_set1_epi8('\n'), end = _mm_set1_epi8(kEndOfData);
  std::uint64_t cr = 0, lf = 0, others = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    cr |= bits_of(_mm_cmpeq_epi8(v, cr_byte), k);
    lf |= bits_of(_mm_cmpeq_epi8(v, lf_byte), k);
    others |= bits_of(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, end)), k);
  }
  return combined(cr, lf, others, p[64]);
}
#else
SeparatorScan chosen = SeparatorScan::Portable;
#endif

SeparatorBits portable_bits(const char* p) {
  std::uint64_t cr = 0, lf = 0, others = 0;
  for (int i = 0; i < 64; ++i) {
    const char c = p[i];
    // Widened before the shift, since i reaches 63.
    cr |= std::uint64_t{c == '\r'} << i;
    lf |= std::uint64_t{c == '\n'} << i;
    others |= std::uint64_t{c == ',' || c == kEndOfData} << i;
  }
  return combined(cr, lf, others, p[64]);
}

}  // namespace

SeparatorBits separator_bits(const char* p) {
#ifdef PT_WIDE_SCAN
  if (chosen == SeparatorScan::Wide) return wide_bits(p);
#endif
  return portable_bits(p);
}

void use_separator_scan(SeparatorScan scan) {
#ifdef PT_WIDE_SCAN
  chosen = scan;
#else
  (void)scan;  // only the portable scan is built
#endif
}

// The scans in text_encoding.cpp follow this choice too.
SeparatorScan separator_scan() { return chosen; }

}  // namespace pt
