// The command-line form on a big night: a schedule of 100 matches on a
// league of 2 000 teams of 10 bowlers, written to a .CAP file, against the
// time to load that league. Medians of REPEAT runs.
//
//   pt_batch_bench DIR REPEAT
//
// prints one JSON object on standard output.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/league_gen.h"
#include "sheet/cli/batch_args.h"
#include "sheet/cli/batch_run.h"
#include "sheet/core/league_load.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kTeams = 2000, kPerTeam = 10, kMatches = 100;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double SecondsOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DIR REPEAT\n", argv[0]);
    return 2;
  }
  const int repeat = std::max(1, std::atoi(argv[2]));
  try {
    if (chdir(argv[1]) != 0) throw std::runtime_error("cannot enter the directory");
    pt::bench::Generate(kTeams * kPerTeam, kTeams);
    // Teams paired across the league, each on its own lane pair.
    {
      std::ofstream schedule("NIGHT.csv", std::ios::binary);
      schedule << "team1,team2,lane\n";
      for (long m = 0; m < kMatches; ++m)
        schedule << pt::bench::TeamName(2 * m + 1) << ',' << pt::bench::TeamName(2 * m + 2) << ','
                 << (2 * m % 98 + 1) << '\n';
    }
    const std::vector<std::string> args = {"--league",  "BENCH",    "--schedule",
                                           "NIGHT.csv", "--output", "NIGHT.CAP"};
    const auto request = std::get<pt::sheet::BatchRequest>(pt::sheet::ParseBatchArgs(args));
    std::vector<double> loads, runs;
    for (int i = 0; i < repeat; ++i) {
      loads.push_back(SecondsOf([] {
        if (!pt::sheet::LoadLeague(pt::sheet::LeagueFilesNamed("BENCH")).ok())
          throw std::runtime_error("the league did not load");
      }));
      runs.push_back(SecondsOf([&] {
        if (pt::sheet::RunBatch(request, stdout, stderr) != pt::sheet::kBatchDone)
          throw std::runtime_error("the command failed");
      }));
    }
    std::ifstream cap("NIGHT.CAP", std::ios::binary | std::ios::ate);
    std::printf(
        "{\"teams\": %ld, \"per_team\": %ld, \"matches\": %ld, \"repeat\": %d, \"load_s\": %.6f, "
        "\"batch_s\": %.6f, \"cap_bytes\": %lld}\n",
        kTeams, kPerTeam, kMatches, repeat, Median(loads), Median(runs),
        static_cast<long long>(cap.tellg()));
    for (const char* name : {"BENCH.LDA", "BENCH.BDA", "NIGHT.csv", "NIGHT.CAP"}) unlink(name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pt_batch_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
