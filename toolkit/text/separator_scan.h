// Where the item separators of a league file lie, 64 bytes at a time: a bit
// for each byte that is a comma, a CR, an LF or code 26 (the end of the
// data), but none for the LF of a CR LF, which ends the item with its CR.
// The wide scan takes 16 bytes in each step (SSE2, which every x86-64 has);
// the portable one a byte at a time. Both give the same bits.
#pragma once

#include <cstdint>

namespace pt {

enum class SeparatorScan { Wide, Portable };

struct SeparatorBits {
  std::uint64_t stops = 0;  // bit i: p[i] ends an item
  std::uint64_t pairs = 0;  // bit i: p[i] is the CR of a CR LF
};

// The bits of p[0] to p[63]; p[64] must be readable too (a CR's LF).
SeparatorBits separator_bits(const char* p);

// The scan separator_bits uses: the wide one where the build has it. Tests
// set the portable one to hold it to the same results.
void use_separator_scan(SeparatorScan scan);
SeparatorScan separator_scan();

}  // namespace pt
