/*
 * Writes a synthetic league as two text files, one record a team and one a bowler, with bytes that
 * depend only on the arguments. Both files take a team's name from the same formatter, so a
 * bowler's record matches its team's, and a caller can find a team by number alone.
 */
#include "bench/league_gen.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace pt::bench {

std::string TeamName(long t) {
  char name[32];
  std::snprintf(name, sizeof name, "TEAM %06ld", t);
  return name;
}

// Records in team order, as the league program writes them; averages from a
// fixed pseudo-random sequence so that the sort has real work to do.
void Generate(long bowlers, long teams, const std::string& name, Letters letters,
              const std::string& title) {
  const long per_team = bowlers / teams;
  const char* e_acute = letters == Letters::Cp437  ? "\x90"
                        : letters == Letters::Utf8 ? "\xC3\x89"
                                                   : "E";
  std::FILE* lda = std::fopen((name + ".LDA").c_str(), "wb");
  std::FILE* bda = std::fopen((name + ".BDA").c_str(), "wb");
  if (!lda || !bda) throw std::runtime_error("cannot write the league files");
  // setvbuf must precede any output, and the buffers must outlive the streams. Being static, they
  // are shared by all calls, so two calls must not overlap.
  static char buffer_lda[1 << 16], buffer_bda[1 << 20];
  std::setvbuf(lda, buffer_lda, _IOFBF, sizeof buffer_lda);
  std::setvbuf(bda, buffer_bda, _IOFBF, sizeof buffer_bda);
  if (title.empty())
    std::fprintf(lda, "\"BENCH LEAGUE, %ld BOWLERS\",%ld,%ld\r\n", bowlers, teams, per_team);
  else
    std::fprintf(lda, "\"%s\",%ld,%ld\r\n", title.c_str(), teams, per_team);
  for (long t = 1; t <= teams; ++t)
    std::fprintf(lda, "%s,%ld,%ld,%ld,%ld\r\n", TeamName(t).c_str(), t, 10 + t % 30, 5 + t % 40,
                 20000 + t);
  // One sequence runs through all teams: the nth bowler gets the same average however the league
  // is split or spelled.
  std::uint32_t seed = 12345;
  for (long t = 1; t <= teams; ++t) {
    const std::string team = TeamName(t);
    for (long b = 0; b < per_team; ++b) {
      seed = seed * 1664525u + 1013904223u;
      // The low bits of such a sequence repeat soonest, hence the shift.
      const unsigned tenths = 1000 + (seed >> 8) % 1300;  // 100.0 to 229.9
      // Surname numbers run on across teams; given names restart in each. Tenths of 1855 give 6678
      // and 185.5, and 6678 / 36 is 185.5 again.
      std::fprintf(bda, "SURNAM%s%07ld,GIVEN%04ld,%c,%s,36,%u,%u.%u,%u,%u,%u,0\r\n", e_acute,
                   (t - 1) * per_team + b, b, (seed & 1) ? 'F' : 'M', team.c_str(),
                   tenths * 36 / 10, tenths / 10, tenths % 10, tenths / 10 + 40,
                   tenths * 3 / 10 + 60, (2200 - tenths) / 10);
    }
  }
  // Closing flushes the buffered rest, so a full disk may show only here.
  if (std::fclose(lda) != 0 || std::fclose(bda) != 0)
    throw std::runtime_error("cannot write the league files");
}

}  // namespace pt::bench
