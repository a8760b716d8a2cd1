// The generated leagues of the benchmarks: BENCH.LDA and BENCH.BDA in the
// current directory, records in team order as the league program writes
// them, averages 100.0 to 229.9 from a fixed pseudo-random sequence.
#pragma once

#include <string>

namespace pt::bench {

// "TEAM 000001" for team 1.
std::string TeamName(long team);

// bowlers must be a multiple of teams. title: the league's title; "" for
// "BENCH LEAGUE, N BOWLERS".
void Generate(long bowlers, long teams, const std::string& title = "");

}  // namespace pt::bench
