// Loads a whole league from the fuzzer's bytes: the part before the marker is
// the league file, the rest the bowler file (no marker: the two halves).
// Whatever the counts say, the load must end, either with the whole league
// (as many records as the counts ask for) or with the end-of-data code at one
// of the reading steps, and with memory in proportion to the input: the most
// the load ever held at once, not only what it kept, is measured by the
// allocator's hooks, so a loader that reserves for a count and gives the
// memory back before it returns is caught too.
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/core/league_load.h"
#include "toolkit/text/numbers.h"

namespace {

using Loc = pt::sheet::LoadStep;

constexpr std::string_view kMarker = "\xFF\xFE--BDA--\xFE\xFF";
// Per byte of input the load may hold this much, plus a fixed allowance for
// the reader's 64 KiB buffer and the objects of the load. The densest input,
// records of empty items (",,,,\r"), costs about 6 bytes a byte: the copies
// of the input the source and the reader hold, a cell's length byte for each
// separator, and a row start for every five bytes, grown by doubling.
constexpr long long kBytesPerInputByte = 16;
constexpr long long kFixedAllowance = 256 << 10;

// Bytes allocated on the measuring thread since the measurement began, and
// the most of them at any moment. Blocks freed that were allocated before
// count against the sum, which only makes the peak smaller.
thread_local bool measuring = false;
thread_local long long live = 0;
thread_local long long peak = 0;

void on_malloc(const volatile void*, std::size_t size) {
  if (!measuring) return;
  live += static_cast<long long>(size);
  peak = std::max(peak, live);
}

void on_free(const volatile void* ptr) {
  if (!measuring || ptr == nullptr) return;
  live -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(ptr)));
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The rows a count asks for: none for a count below one.
std::size_t RowsFor(long long count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }

// The steps where a load from bytes can fail: the bytes run out while an item
// is read (opening bytes cannot fail).
bool IsReadStep(Loc where) {
  return where == Loc::LeagueTitle || where == Loc::LeagueTeamCount ||
         where == Loc::LeagueBowlersPerTeam || where == Loc::LeagueTeamItem ||
         where == Loc::BowlerItem;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (__sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) == 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t cut = input.find(kMarker);
  std::string_view league = input.substr(0, cut == std::string_view::npos ? size / 2 : cut);
  std::string_view bowlers =
      cut == std::string_view::npos ? input.substr(size / 2) : input.substr(cut + kMarker.size());

  live = peak = 0;
  measuring = true;
  {
    const pt::sheet::LoadResult loaded =
        pt::sheet::LoadLeague(pt::sheet::LeagueBytes(std::string(league), std::string(bowlers)));
    measuring = false;
    const long long limit = kBytesPerInputByte * static_cast<long long>(size) + kFixedAllowance;
    if (peak > limit) {
      std::fprintf(stderr, "a load of %zu bytes held up to %lld bytes (limit %lld)\n", size, peak,
                   limit);
      std::abort();
    }
    if (loaded.ok()) {
      const pt::sheet::League& l = *loaded.league;
      if (loaded.failure.code != 0) Fail("a league was loaded with a failure code");
      if (l.teams.rows() != RowsFor(pt::to_integer(l.team_count)))
        Fail("the team records are not the team count");
      if (l.bowlers.rows() != RowsFor(l.bowler_count()))
        Fail("the bowler records are not the bowler count");
    } else {
      // A failed load ends with the end-of-data code, or with the code of a
      // character a UTF-8 file holds that CP437 lacks, never a stray one.
      const bool character = loaded.failure.code == 5 && loaded.failure.character;
      if (loaded.failure.code != 62 && !character) {
        std::fprintf(stderr, "a load ended with code %d\n", loaded.failure.code);
        std::abort();
      }
      if (!IsReadStep(loaded.failure.where)) Fail("a load failed outside its reading steps");
    }
  }
  return 0;
}
