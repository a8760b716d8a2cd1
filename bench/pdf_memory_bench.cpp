// The PDF of a night as the command-line form makes it (ptsheet --league
// DEMO --schedule NIGHT.csv --output NIGHT.pdf), a page a sheet and with the
// sheets of a match on one page, on schedules of the demo league's first
// week over and over: each run in a child process of its own, so that its
// peak memory (ru_maxrss) is its own. Medians of REPEAT runs.
//
//   pt_pdf_memory_bench DEMO_DIR WORK_DIR REPEAT MATCHES...
//
// prints one JSON object on standard output.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/in_child.h"
#include "sheet/cli/batch_args.h"
#include "sheet/cli/batch_run.h"

namespace {

using Clock = std::chrono::steady_clock;

// The demo's four matches of week 1, round and round.
constexpr const char* kWeek[] = {"PIN PALS,SPLIT DECISION,1", "GUTTER GANG,ALLEY CATS,3",
                                 "LUCKY STRIKES,TEN PIN TITANS,5", "SPARE PARTS,NIGHT OWLS,7"};

void WriteSchedule(long matches) {
  std::ofstream schedule("NIGHT.csv", std::ios::binary);
  schedule << "team1,team2,lane\n";
  for (long m = 0; m < matches; ++m) schedule << kWeek[m % 4] << '\n';
}

void Copy(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  if (!(out << in.rdbuf())) throw std::runtime_error("cannot copy " + from);
}

struct Run {
  double seconds = 0;
};

// A run of the command in a child: its time and peak memory; the PDF's
// size to bytes. pages: "" for a child that does nothing.
pt::bench::InChildResult<Run> Measure(const std::string& pages, long long& bytes) {
  const auto result = pt::bench::InChild([&pages] {
    Run run;
    if (pages.empty()) return run;
    const std::vector<std::string> args = {"--league", "DEMO",      "--schedule", "NIGHT.csv",
                                           "--output", "NIGHT.pdf", "--paper",    "A4",
                                           "--pages",  pages};
    const auto request = std::get<pt::sheet::BatchRequest>(pt::sheet::ParseBatchArgs(args));
    std::FILE* quiet = std::fopen("/dev/null", "w");
    const auto start = Clock::now();
    if (quiet == nullptr || pt::sheet::RunBatch(request, quiet, quiet) != pt::sheet::kBatchDone)
      std::_Exit(3);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
  });
  struct stat written {};
  bytes = stat("NIGHT.pdf", &written) == 0 ? written.st_size : 0;
  unlink("NIGHT.pdf");
  return result;
}

template <typename T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s DEMO_DIR WORK_DIR REPEAT MATCHES...\n", argv[0]);
    return 2;
  }
  try {
    const std::string demo = argv[1];
    if (chdir(argv[2]) != 0) throw std::runtime_error("cannot enter the directory");
    for (const char* name : {"DEMO.LDA", "DEMO.BDA"}) Copy(demo + "/" + name, name);
    const int repeat = std::max(1, std::atoi(argv[3]));
    long long bytes = 0;
    const long baseline_kb = Measure("", bytes).maxrss_kb;
    std::string rows;
    for (int a = 4; a < argc; ++a) {
      const long matches = std::atol(argv[a]);
      WriteSchedule(matches);
      for (const char* pages : {"team", "match"}) {
        std::vector<long> peaks;
        std::vector<double> seconds;
        for (int i = 0; i < repeat; ++i) {
          const auto run = Measure(pages, bytes);
          peaks.push_back(run.maxrss_kb);
          seconds.push_back(run.value.seconds);
        }
        rows += std::string(rows.empty() ? "" : ", ") + "{\"matches\": " + std::to_string(matches) +
                ", \"pages\": \"" + pages + "\", \"peak_kb\": " + std::to_string(Median(peaks)) +
                ", \"seconds\": " + std::to_string(Median(seconds)) +
                ", \"pdf_bytes\": " + std::to_string(bytes) + "}";
      }
    }
    std::printf("{\"repeat\": %d, \"baseline_kb\": %ld, \"rows\": [%s]}\n", repeat, baseline_kb,
                rows.c_str());
    for (const char* name : {"DEMO.LDA", "DEMO.BDA", "NIGHT.csv"}) unlink(name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pt_pdf_memory_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
