// The command-line form on a big night: a schedule of 100 matches on a
// league of 2 000 teams of 10 bowlers, written to a .CAP file, against the
// time to load that league. Medians of REPEAT runs. Then its peak memory for
// schedules of 1 000, 10 000 and 100 000 matches written to a .CAP and to a
// .txt file, each run in a child process of its own, against the load's.
//
//   pt_batch_bench DIR REPEAT
//
// prints one JSON object on standard output.
#include <sys/stat.h>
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

#include "bench/in_child.h"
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

// Teams paired across the league, each match on its own lane pair; past the
// league's last pair the pairs come round again.
void WriteSchedule(long matches) {
  std::ofstream schedule("NIGHT.csv", std::ios::binary);
  schedule << "team1,team2,lane\n";
  for (long m = 0; m < matches; ++m) {
    const long pair = m % (kTeams / 2);
    schedule << pt::bench::TeamName(2 * pair + 1) << ',' << pt::bench::TeamName(2 * pair + 2) << ','
             << (2 * m % 98 + 1) << '\n';
  }
}

pt::sheet::BatchRequest RequestFor(const char* output) {
  const std::vector<std::string> args = {"--league",  "BENCH",    "--schedule",
                                         "NIGHT.csv", "--output", output};
  return std::get<pt::sheet::BatchRequest>(pt::sheet::ParseBatchArgs(args));
}

// ru_maxrss of a child that loads the league, or runs the command to output
// (nullptr: does nothing); the output's size goes to bytes and it is removed.
long PeakKb(bool load, const char* output, long long* bytes = nullptr) {
  const long kb = pt::bench::InChild([&] {
                    if (load && !pt::sheet::LoadLeague(pt::sheet::LeagueFilesNamed("BENCH")).ok())
                      std::_Exit(3);
                    if (output != nullptr && pt::sheet::RunBatch(RequestFor(output), stdout,
                                                                 stderr) != pt::sheet::kBatchDone)
                      std::_Exit(3);
                    return 0;
                  }).maxrss_kb;
  struct stat written {};
  if (bytes != nullptr && output != nullptr && stat(output, &written) == 0)
    *bytes = written.st_size;
  if (output != nullptr) unlink(output);
  return kb;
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
    // The times first: the memory runs leave a gigabyte of files on its way to
    // the disk, which would slow the commits of the timed runs.
    WriteSchedule(kMatches);
    const pt::sheet::BatchRequest request = RequestFor("NIGHT.CAP");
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
    // Peak memory above that of a child that does nothing, measured while this
    // process holds no league of its own.
    const long baseline_kb = PeakKb(false, nullptr);
    const long load_kb = PeakKb(true, nullptr) - baseline_kb;
    std::string memory;
    for (const long matches : {1000L, 10000L, 100000L}) {
      WriteSchedule(matches);
      struct stat schedule {};
      stat("NIGHT.csv", &schedule);
      long long cap_bytes = 0;
      const long cap_kb = PeakKb(false, "BIG.CAP", &cap_bytes) - baseline_kb;
      const long txt_kb = PeakKb(false, "BIG.txt") - baseline_kb;
      memory += std::string(memory.empty() ? "" : ", ") +
                "{\"matches\": " + std::to_string(matches) +
                ", \"schedule_bytes\": " + std::to_string(schedule.st_size) +
                ", \"cap_bytes\": " + std::to_string(cap_bytes) +
                ", \"cap_peak_kb\": " + std::to_string(cap_kb) +
                ", \"txt_peak_kb\": " + std::to_string(txt_kb) + "}";
    }
    std::ifstream cap("NIGHT.CAP", std::ios::binary | std::ios::ate);
    const long long cap_bytes = static_cast<long long>(cap.tellg());
    std::printf(
        "{\"teams\": %ld, \"per_team\": %ld, \"matches\": %ld, \"repeat\": %d, \"load_s\": %.6f, "
        "\"batch_s\": %.6f, \"cap_bytes\": %lld, \"load_peak_kb\": %ld, \"memory\": [%s]}\n",
        kTeams, kPerTeam, kMatches, repeat, Median(loads), Median(runs), cap_bytes, load_kb,
        memory.c_str());
    for (const char* name :
         {"BENCH.LDA", "BENCH.BDA", "NIGHT.csv", "NIGHT.CAP", "BIG.CAP", "BIG.txt"})
      unlink(name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pt_batch_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
