// The generated leagues of the benchmarks: BENCH.LDA and BENCH.BDA (or
// another name) in the current directory, records in team order as the league program writes
// them, averages 100.0 to 229.9 from a fixed pseudo-random sequence.
#pragma once

#include <string>

namespace pt::bench {

// "TEAM 000001" for team 1.
std::string TeamName(long team);

// How the generated surnames are spelled: in plain ASCII, or each with a
// capital E acute in CP437 (one byte) or in UTF-8 (two).
enum class Letters { Plain, Cp437, Utf8 };

// bowlers must be a multiple of teams. The files are NAME.LDA and NAME.BDA.
// title: the league's title; "" for "BENCH LEAGUE, N BOWLERS".
void Generate(long bowlers, long teams, const std::string& name = "BENCH",
              Letters letters = Letters::Plain, const std::string& title = "");

}  // namespace pt::bench
