// League size: generates a league of a given size, then, in child processes,
// loads it with the program's two readers and writes one disk run (both
// sheets, sorting on) with WriteMatchSheets, on the headless console. Each
// measurement runs in a child of its own so that its peak memory (maxrss from
// wait4) is the load's and the run's alone; a child that loads nothing gives
// the process's baseline. `wc -l` over the same files is timed as the
// reference line.
//
//   pt_league_bench DIR BOWLERS TEAMS REPEAT
//
// prints one JSON object on standard output. REPEAT 0 only writes the league
// (DIR/BENCH.LDA and DIR/BENCH.BDA) and keeps it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "sheet/league_files.h"
#include "sheet/sheet_output.h"
#include "sheet/sheet_state.h"
#include "tests/support/headless_backend.h"
#include "toolkit/console.h"
#include "toolkit/error_trap.h"
#include "toolkit/headless_backend.h"
#include "toolkit/host_services.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kLeague = "BENCH";

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

std::string TeamName(long t) {
  char name[32];
  std::snprintf(name, sizeof name, "TEAM %06ld", t);
  return name;
}

// Records in team order, as the league program writes them; averages from a
// fixed pseudo-random sequence so that the sort has real work to do.
void Generate(long bowlers, long teams) {
  const long per_team = bowlers / teams;
  std::FILE* lda = std::fopen("BENCH.LDA", "wb");
  std::FILE* bda = std::fopen("BENCH.BDA", "wb");
  if (!lda || !bda) throw std::runtime_error("cannot write the league files");
  static char buffer_lda[1 << 16], buffer_bda[1 << 20];
  std::setvbuf(lda, buffer_lda, _IOFBF, sizeof buffer_lda);
  std::setvbuf(bda, buffer_bda, _IOFBF, sizeof buffer_bda);
  std::fprintf(lda, "\"BENCH LEAGUE, %ld BOWLERS\",%ld,%ld\r\n", bowlers, teams, per_team);
  for (long t = 1; t <= teams; ++t)
    std::fprintf(lda, "%s,%ld,%ld,%ld,%ld\r\n", TeamName(t).c_str(), t, 10 + t % 30, 5 + t % 40,
                 20000 + t);
  std::uint32_t seed = 12345;
  for (long t = 1; t <= teams; ++t) {
    const std::string team = TeamName(t);
    for (long b = 0; b < per_team; ++b) {
      seed = seed * 1664525u + 1013904223u;
      const unsigned tenths = 1000 + (seed >> 8) % 1300;  // 100.0 to 229.9
      std::fprintf(bda, "SURNAME%07ld,GIVEN%04ld,%c,%s,36,%u,%u.%u,%u,%u,%u,0\r\n",
                   (t - 1) * per_team + b, b, (seed & 1) ? 'F' : 'M', team.c_str(),
                   tenths * 36 / 10, tenths / 10, tenths % 10, tenths / 10 + 40,
                   tenths * 3 / 10 + 60, (2200 - tenths) / 10);
    }
  }
  if (std::fclose(lda) != 0 || std::fclose(bda) != 0)
    throw std::runtime_error("cannot write the league files");
}

long FileSize(const char* name) {
  struct stat st {};
  return stat(name, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

class NullRunner : public pt::CommandRunner {
 public:
  int run(const std::string&) override { return 5; }
};

// Any failure reported outside the readers' recording mode ends the child.
class FailSink : public pt::ErrorSink {
 public:
  explicit FailSink(pt::Toolkit& tk) : tk_(tk) {}
  void fail(int code, pt::Loc) override {
    if (tk_.TrapMode == pt::TrapMode::Record) {
      tk_.ErrorCode = code;
      return;
    }
    std::fprintf(stderr, "failure %d\n", code);
    std::_Exit(3);
  }

 private:
  pt::Toolkit& tk_;
};

struct Timings {
  double load = 0;
  double output = 0;
  long steps = 0;
  long sheet_rows = 0;
};

// In the child: the load and, when asked, one disk run of the first and the
// last team with sorting on.
Timings LoadAndRun(bool run) {
  pt::HeadlessBackend backend;
  pt::NoPrinter printer;
  NullRunner runner;
  pt::Console con(backend, printer, runner);
  pt::sheet::SheetProgram p(con);
  FailSink sink(p.tk);
  con.set_error_sink(&sink);

  Timings t;
  p.LeagueName = kLeague;
  const auto start = Clock::now();
  pt::sheet::ReadLeagueFile(p);
  if (p.tk.ErrorCode == 0) pt::sheet::ReadBowlerFile(p);
  const auto loaded = Clock::now();
  if (p.tk.ErrorCode != 0) {
    std::fprintf(stderr, "load failed with %d\n", p.tk.ErrorCode);
    std::_Exit(3);
  }
  t.load = Seconds(start, loaded);
  if (!run) return t;

  p.OutputDevice = 2;
  p.OutputName = "BENCH.CAP";
  p.MatchTeam[1] = std::string(p.Teams.name(1));
  p.MatchTeam[2] = std::string(p.Teams.name(static_cast<std::size_t>(p.TeamCount)));
  p.MatchLane[1] = "7";
  p.MatchLane[2] = "8";
  p.RoundAverages = "N";
  p.SortByAverage = "Y";
  p.EjectPage = "N";
  const auto begin = Clock::now();
  con.open_channel(p.OutputName, 1, pt::ChannelMode::Output, pt::Loc::OutputOpen);
  const pt::TrapModeScope output_run(p.tk, pt::TrapMode::ReportAndGoBack);
  pt::sheet::WriteMatchSheets(p);
  t.output = Seconds(begin, Clock::now());
  t.steps = static_cast<long>(con.operations());
  return t;
}

struct ChildResult {
  Timings t;
  long maxrss_kb = 0;
};

// mode 0: nothing loaded (the baseline); 1: load; 2: load and disk run.
ChildResult InChild(int mode) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    close(fds[0]);
    Timings t;
    if (mode > 0) t = LoadAndRun(mode == 2);
    if (write(fds[1], &t, sizeof t) != static_cast<ssize_t>(sizeof t)) std::_Exit(4);
    std::_Exit(0);
  }
  close(fds[1]);
  ChildResult r;
  const ssize_t n = read(fds[0], &r.t, sizeof r.t);
  close(fds[0]);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      n != static_cast<ssize_t>(sizeof r.t))
    throw std::runtime_error("the measuring child failed");
  r.maxrss_kb = usage.ru_maxrss;
  return r;
}

double WcSeconds() {
  const auto start = Clock::now();
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char wc[] = "wc", dash_l[] = "-l", lda[] = "BENCH.LDA", bda[] = "BENCH.BDA";
  char* argv[] = {wc, dash_l, lda, bda, nullptr};
  if (posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) != 0)
    throw std::runtime_error("cannot start wc");
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("wc failed");
  return Seconds(start, Clock::now());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DIR BOWLERS TEAMS REPEAT\n", argv[0]);
    return 2;
  }
  const long bowlers = std::atol(argv[2]);
  const long teams = std::atol(argv[3]);
  const int repeat = std::atoi(argv[4]);
  if (teams < 2 || bowlers % teams != 0) {
    std::fprintf(stderr, "BOWLERS must be a multiple of TEAMS (at least 2)\n");
    return 2;
  }
  try {
    if (chdir(argv[1]) != 0) throw std::runtime_error("cannot enter the directory");
    Generate(bowlers, teams);
    if (repeat <= 0) return 0;
    const long file_bytes = FileSize("BENCH.LDA") + FileSize("BENCH.BDA");

    const ChildResult base = InChild(0);
    std::vector<double> loads, outputs, wcs;
    long maxrss_load = 0, maxrss_run = 0;
    ChildResult run;
    for (int i = 0; i < repeat; ++i) {
      const ChildResult load = InChild(1);
      loads.push_back(load.t.load);
      maxrss_load = std::max(maxrss_load, load.maxrss_kb);
      run = InChild(2);
      outputs.push_back(run.t.output);
      maxrss_run = std::max(maxrss_run, run.maxrss_kb);
      wcs.push_back(WcSeconds());
    }
    const long per_team = bowlers / teams;
    // Each selection scans the whole table: n + 1 scans for a sheet of n.
    const double row_visits =
        2.0 * static_cast<double>(per_team + 1) * static_cast<double>(bowlers);
    std::printf(
        "{\"bowlers\": %ld, \"teams\": %ld, \"per_team\": %ld, \"file_bytes\": %ld, "
        "\"cap_bytes\": %ld, \"repeat\": %d, \"load_s\": %.6f, \"output_s\": %.6f, "
        "\"wc_s\": %.6f, \"row_visits\": %.0f, \"maxrss_base_kb\": %ld, "
        "\"maxrss_load_kb\": %ld, \"maxrss_run_kb\": %ld}\n",
        bowlers, teams, per_team, file_bytes, FileSize("BENCH.CAP"), repeat, Median(loads),
        Median(outputs), Median(wcs), row_visits, base.maxrss_kb, maxrss_load, maxrss_run);
    unlink("BENCH.LDA");
    unlink("BENCH.BDA");
    unlink("BENCH.CAP");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pt_league_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
