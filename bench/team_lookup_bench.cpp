// Teams found by name: the same night of 10 000 matches, 20 teams paired
// round and round, from a league of those 20 teams and from one of 2 000
// whose last 20 they are (five bowlers a team, their records the same in
// both), run side by side as `ptsheet --league L --schedule NIGHT.csv
// --output NIGHT.CAP` does it. The teams stand last in the big league, where
// a search through its team records would go furthest. A match's cost must
// not grow with the league's teams; the two .CAP files must be byte for byte
// the same. Medians of REPEAT runs, the two leagues taken in turn.
//
//   pt_team_lookup_bench DIR REPEAT
//
// prints one JSON object on standard output.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/league_gen.h"
#include "sheet/cli/batch_args.h"
#include "sheet/cli/batch_run.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kSmallTeams = 20, kBigTeams = 2000, kPerTeam = 5, kMatches = 10000;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The lines of a generated file, each with its CR LF.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(Bytes(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// big/: the league of 2 000 teams; small/: its last 20 teams and their
// bowlers, copied record for record, under the same title.
void MakeLeagues() {
  mkdir("big", 0755);
  mkdir("small", 0755);
  if (chdir("big") != 0) throw std::runtime_error("cannot enter big");
  pt::bench::Generate(kBigTeams * kPerTeam, kBigTeams, "BENCH", pt::bench::Letters::Plain,
                      "BENCH LEAGUE");
  if (chdir("..") != 0) throw std::runtime_error("cannot leave big");
  const std::vector<std::string> teams = Lines("big/BENCH.LDA");
  const std::vector<std::string> bowlers = Lines("big/BENCH.BDA");
  std::string lda =
      "\"BENCH LEAGUE\"," + std::to_string(kSmallTeams) + "," + std::to_string(kPerTeam) + "\r\n";
  for (auto t = teams.end() - kSmallTeams; t != teams.end(); ++t) lda += *t;
  std::string bda;
  for (auto b = bowlers.end() - kSmallTeams * kPerTeam; b != bowlers.end(); ++b) bda += *b;
  Write("small/BENCH.LDA", lda);
  Write("small/BENCH.BDA", bda);
}

// The 20 teams in pairs, the pairs coming round again; lanes 1 to 97.
void WriteSchedule() {
  std::ofstream schedule("NIGHT.csv", std::ios::binary);
  schedule << "team1,team2,lane\n";
  const long first = kBigTeams - kSmallTeams + 1;
  for (long m = 0; m < kMatches; ++m) {
    const long pair = m % (kSmallTeams / 2);
    schedule << pt::bench::TeamName(first + 2 * pair) << ','
             << pt::bench::TeamName(first + 2 * pair + 1) << ',' << (2 * m % 98 + 1) << '\n';
  }
}

// One run of the command from the league in folder; its seconds.
double Run(const std::string& folder) {
  const std::string cap = folder + "/NIGHT.CAP";
  const std::vector<std::string> args = {
      "--league", folder + "/BENCH.LDA", "--schedule", "NIGHT.csv", "--output", cap};
  const auto request = std::get<pt::sheet::BatchRequest>(pt::sheet::ParseBatchArgs(args));
  // The night's warnings (each pair plays again and again) are not the measure.
  static std::FILE* const quiet = std::fopen("/dev/null", "w");
  const auto start = Clock::now();
  if (pt::sheet::RunBatch(request, stdout, quiet) != pt::sheet::kBatchDone)
    throw std::runtime_error("the command failed on " + folder);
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
    MakeLeagues();
    WriteSchedule();
    std::vector<double> small, big;
    Run("small");  // untimed: the page cache and the allocator warmed alike
    for (int i = 0; i < repeat; ++i) {
      small.push_back(Run("small"));
      big.push_back(Run("big"));
    }
    const std::string small_cap = Bytes("small/NIGHT.CAP");
    const bool identical = !small_cap.empty() && small_cap == Bytes("big/NIGHT.CAP");
    std::printf(
        "{\"small_teams\": %ld, \"big_teams\": %ld, \"per_team\": %ld, \"matches\": %ld, "
        "\"repeat\": %d, \"small_s\": %.6f, \"big_s\": %.6f, \"cap_bytes\": %zu, "
        "\"identical\": %s}\n",
        kSmallTeams, kBigTeams, kPerTeam, kMatches, repeat, Median(small), Median(big),
        small_cap.size(), identical ? "true" : "false");
    for (const char* name : {"small/BENCH.LDA", "small/BENCH.BDA", "small/NIGHT.CAP",
                             "big/BENCH.LDA", "big/BENCH.BDA", "big/NIGHT.CAP", "NIGHT.csv"})
      unlink(name);
    rmdir("small");
    rmdir("big");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pt_team_lookup_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
