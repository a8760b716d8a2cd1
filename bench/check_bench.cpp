// The league check (ptsheet --check-league) on generated leagues, against
// the core's load of the same files. Each measurement runs in a child process
// of its own, so that its peak memory is its own. Medians of REPEAT runs.
//
//   pt_check_bench DIR REPEAT [--quick]
//
// prints one JSON object a league size on standard output. One league has
// its bowler file written with no line ends at all (a comma after each
// record), which the loader reads alike: the check must hold no more of it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/in_child.h"
#include "bench/league_gen.h"
#include "sheet/cli/check_command.h"
#include "sheet/core/league_load.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Measure { Nothing, Load, Check };

struct Sample {
  double seconds = 0;
  long maxrss_kb = 0;
  int status = 0;  // the check's exit status
};

// One measurement in a child of its own.
Sample Measured(Measure what) {
  const auto r = pt::bench::InChild([what] {
    Sample s;
    const auto start = Clock::now();
    if (what == Measure::Load) {
      if (!pt::sheet::LoadLeague(pt::sheet::LeagueFilesNamed("BENCH")).ok()) std::_Exit(3);
    } else if (what == Measure::Check) {
      std::FILE* devnull = std::fopen("/dev/null", "w");
      s.status = pt::sheet::CheckLeagueNamed("BENCH", devnull, stderr);
      std::fclose(devnull);
    }
    s.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return s;
  });
  Sample s = r.value;
  s.maxrss_kb = r.maxrss_kb;
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// BENCH.BDA with each record's CR LF a comma: the file one line.
void JoinLines() {
  std::ifstream in("BENCH.BDA", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string joined;
  joined.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      joined += ',';
      ++i;
    } else {
      joined += bytes[i];
    }
  }
  if (!joined.empty() && joined.back() == ',') joined.pop_back();
  std::ofstream("BENCH.BDA", std::ios::binary | std::ios::trunc) << joined;
}

long FileBytes(const char* name) {
  struct stat st {};
  return stat(name, &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIR REPEAT [--quick]\n", argv[0]);
    return 2;
  }
  const int repeat = std::max(1, std::atoi(argv[2]));
  const bool quick = argc > 3 && std::strcmp(argv[3], "--quick") == 0;
  struct Size {
    long bowlers, teams;
    bool one_line = false;  // the bowler file without line ends
  };
  std::vector<Size> sizes = {
      {20000, 2}, {200000, 2}, {120000, 2, true}, {2000000, 2}, {2000000, 20000}};
  if (quick) sizes = {{20000, 2}, {200000, 2}, {120000, 2, true}};
  try {
    if (chdir(argv[1]) != 0) throw std::runtime_error("cannot enter the directory");
    const long baseline_kb = Measured(Measure::Nothing).maxrss_kb;
    for (const Size& size : sizes) {
      pt::bench::Generate(size.bowlers, size.teams);
      if (size.one_line) JoinLines();
      std::vector<double> loads, checks, load_kb, check_kb;
      int status = 0;
      for (int i = 0; i < repeat; ++i) {
        const Sample load = Measured(Measure::Load);
        const Sample check = Measured(Measure::Check);
        loads.push_back(load.seconds);
        checks.push_back(check.seconds);
        load_kb.push_back(static_cast<double>(load.maxrss_kb - baseline_kb));
        check_kb.push_back(static_cast<double>(check.maxrss_kb - baseline_kb));
        status = check.status;
      }
      std::printf(
          "{\"bowlers\": %ld, \"teams\": %ld, \"one_line\": %s, \"file_bytes\": %ld, "
          "\"bowler_file_bytes\": %ld, \"repeat\": %d, "
          "\"load_s\": %.6f, \"check_s\": %.6f, \"load_peak_kb\": %.0f, \"check_peak_kb\": %.0f, "
          "\"status\": %d}\n",
          size.bowlers, size.teams, size.one_line ? "true" : "false",
          FileBytes("BENCH.LDA") + FileBytes("BENCH.BDA"), FileBytes("BENCH.BDA"), repeat,
          Median(loads), Median(checks), Median(load_kb), Median(check_kb), status);
      std::fflush(stdout);
    }
    for (const char* name : {"BENCH.LDA", "BENCH.BDA"}) unlink(name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pt_check_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
