// League size: generates a league of a given size, then, in child processes,
// loads it with the core's LoadLeague (no console) and runs the whole
// program on the headless console with a key script that makes one disk run
// of the first and the last team, sorting on. Each measurement runs in a
// child of its own so that its peak memory (maxrss from wait4) is its alone;
// a child that loads nothing gives the process's baseline. `wc -l` over the
// same files is timed as the reference line. Afterwards the .CAP file of the
// last run is compared with the core's text of the same match.
//
//   pt_league_bench DIR BOWLERS TEAMS REPEAT [handicap]
//
// prints one JSON object on standard output. REPEAT 0 only writes the league
// (DIR/BENCH.LDA and DIR/BENCH.BDA) and keeps it. "handicap" gives the
// league a settings file (BENCH.toml) with a handicap rule, so that every
// bowler row of the run holds a handicap and both lane lines the rule.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/in_child.h"
#include "bench/league_gen.h"
#include "sheet/core/league_load.h"
#include "sheet/core/league_settings.h"
#include "sheet/core/sheet_text.h"
#include "sheet/screens/program_flow.h"
#include "sheet/screens/sheet_state.h"
#include "tests/support/headless_backend.h"
#include "toolkit/console/console.h"
#include "toolkit/console/keys.h"
#include "toolkit/services/host_services.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kLeague = "BENCH";
constexpr const char* kSheetFile = "BENCH.CAP";
constexpr const char* kLane = "7";
constexpr const char* kSettingsFile = "BENCH.toml";
constexpr const char* kSettings = "[handicap]\npercent = 90\nbasis = 220\nmaximum = 60\n";
const pt::sheet::HandicapRule kRule{90, 220, 60, false};

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

long FileSize(const char* name) {
  struct stat st {};
  return stat(name, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

class NullRunner : public pt::CommandRunner {
 public:
  int run(const std::string&) override { return 5; }
};

bool Shows(const pt::ScreenGrid& grid, const std::string& text) {
  for (int row = 1; row <= pt::kRows; ++row)
    if (grid.row_text(row).find(text) != std::string::npos) return true;
  return false;
}

// Times spans of a scripted run: a span starts when ENTER is taken while the
// screen shows its start text and ends at the first wait whose screen shows
// its end text. Only waits look at the screen, so the run's own steps cost
// nothing extra.
class StopwatchBackend : public pt::HeadlessBackend {
 public:
  struct Span {
    std::string from, to;
    bool armed = false;  // the start text was on the screen at the last wait
    bool started = false, ended = false;
    Clock::time_point start{}, end{};
    std::uint64_t start_step = 0, end_step = 0;

    double seconds() const { return Seconds(start, end); }
    long steps() const { return static_cast<long>(end_step - start_step); }
  };
  std::vector<Span> spans;

  std::optional<std::string> read_key(int wait_ms) override {
    std::optional<std::string> key = HeadlessBackend::read_key(wait_ms);
    if (key && *key == pt::keys::kEnter) {
      for (Span& s : spans) {
        if (!s.armed || s.started) continue;
        s.started = true;
        s.start_step = steps();
        s.start = Clock::now();
      }
    }
    return key;
  }

  void present(const pt::ScreenGrid& grid, bool force) override {
    HeadlessBackend::present(grid, force);
    if (!force) return;  // the program is busy, not about to wait
    const auto now = Clock::now();
    for (Span& s : spans) {
      if (!s.started) {
        s.armed = Shows(grid, s.from);
      } else if (!s.ended && Shows(grid, s.to)) {
        s.ended = true;
        s.end_step = steps();
        s.end = now;
      }
    }
  }
};

struct Match {
  std::string team1, team2;
};

Match FirstAndLastTeam(long teams) { return {pt::bench::TeamName(1), pt::bench::TeamName(teams)}; }

// The operator's keys for one disk run: start, the league, the disk drive,
// both teams and the lane, no rounding, sorting on, print, the sheet name.
// The program then waits in the exit menu and the script runs out.
std::string DiskRunScript(const Match& m) {
  return std::string("ENTER ") + kLeague + " ENTER 2 \"" + m.team1 + "\" ENTER " + kLane +
         " ENTER \"" + m.team2 + "\" ENTER N ENTER Y ENTER ENTER BENCH ENTER";
}

struct Timings {
  double load = 0;  // the core's LoadLeague
  long held_bytes = 0;
  double flow_load = 0;  // in the program: the league name's ENTER to the print menu
  double run = 0;        // in the program: the sheet name's ENTER to the exit menu
  long run_steps = 0;
};

[[noreturn]] void ChildFails(const char* what) {
  std::fprintf(stderr, "pt_league_bench: %s\n", what);
  std::_Exit(3);
}

Timings CoreLoad(long bowlers) {
  Timings t;
  const auto start = Clock::now();
  pt::sheet::LoadResult loaded = pt::sheet::LoadLeague(pt::sheet::LeagueFilesNamed(kLeague));
  t.load = Seconds(start, Clock::now());
  if (!loaded.ok()) ChildFails("the core load failed");
  if (static_cast<long>(loaded.league->bowlers.rows()) != bowlers)
    ChildFails("the core load has the wrong number of bowlers");
  t.held_bytes = static_cast<long>(loaded.league->bytes_held());
  return t;
}

Timings ProgramRun(long teams) {
  StopwatchBackend backend;
  backend.spans = {{.from = "FILENAME:", .to = "SELECT OUTPUT DEVICE"},
                   {.from = "SHEET NAME:", .to = "EXIT PROGRAM"}};
  backend.type(DiskRunScript(FirstAndLastTeam(teams)));
  pt::NoPrinter printer;
  NullRunner runner;
  pt::Console con(backend, printer, runner);
  pt::sheet::SheetProgram p(con);
  try {
    pt::sheet::RunSheetProgram(p);
  } catch (const pt::ScriptExhausted&) {
    // Where the run is meant to end: waiting in the exit menu.
  } catch (const pt::ProgramEnded&) {
    ChildFails("the program ended before the exit menu");
  }
  const StopwatchBackend::Span& load = backend.spans[0];
  const StopwatchBackend::Span& run = backend.spans[1];
  if (!load.ended || !run.ended || !backend.script_done()) {
    std::fputs(pt::dump_screen(con.grid()).c_str(), stderr);
    ChildFails("the scripted run did not reach the exit menu");
  }
  Timings t;
  t.flow_load = load.seconds();
  t.run = run.seconds();
  t.run_steps = run.steps();
  return t;
}

enum class Measure { Baseline, CoreLoad, ProgramRun };

pt::bench::InChildResult<Timings> InChild(Measure what, long bowlers, long teams) {
  return pt::bench::InChild([&] {
    if (what == Measure::CoreLoad) return CoreLoad(bowlers);
    if (what == Measure::ProgramRun) return ProgramRun(teams);
    return Timings{};
  });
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

// The disk run wrote what the core makes of the same match: a timing of a run
// that went wrong would be no figure at all.
void CheckSheetFile(long teams, bool handicap) {
  pt::sheet::LoadResult loaded = pt::sheet::LoadLeague(pt::sheet::LeagueFilesNamed(kLeague));
  if (!loaded.ok()) throw std::runtime_error("the check's load failed");
  const Match m = FirstAndLastTeam(teams);
  pt::sheet::MatchRequest match;
  match.team1 = m.team1;
  match.team2 = m.team2;
  match.lane = kLane;
  match.options.round_averages = false;
  match.options.sort_by_average = true;
  if (handicap) match.handicap = kRule;
  const std::string wanted = pt::sheet::SheetRunText(*loaded.league, match);
  std::ifstream in(kSheetFile, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (written != wanted) throw std::runtime_error("the sheet file differs from the core's text");
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const bool handicap = argc == 6 && std::string(argv[5]) == "handicap";
  if (argc != 5 && !handicap) {
    std::fprintf(stderr, "usage: %s DIR BOWLERS TEAMS REPEAT [handicap]\n", argv[0]);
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
    pt::bench::Generate(bowlers, teams);
    unlink(kSettingsFile);
    if (handicap) std::ofstream(kSettingsFile, std::ios::binary) << kSettings;
    if (repeat <= 0) return 0;
    const long file_bytes = FileSize("BENCH.LDA") + FileSize("BENCH.BDA");

    const auto base = InChild(Measure::Baseline, bowlers, teams);
    std::vector<double> loads, flow_loads, runs, wcs;
    long maxrss_load = 0, maxrss_run = 0, held_bytes = 0, run_steps = 0;
    for (int i = 0; i < repeat; ++i) {
      const auto load = InChild(Measure::CoreLoad, bowlers, teams);
      loads.push_back(load.value.load);
      held_bytes = std::max(held_bytes, load.value.held_bytes);
      maxrss_load = std::max(maxrss_load, load.maxrss_kb);
      // A new file for each run, so that the open never truncates the last
      // one: ext4 starts writing a truncated file back when it is closed.
      unlink(kSheetFile);
      const auto run = InChild(Measure::ProgramRun, bowlers, teams);
      flow_loads.push_back(run.value.flow_load);
      runs.push_back(run.value.run);
      run_steps = run.value.run_steps;
      maxrss_run = std::max(maxrss_run, run.maxrss_kb);
      wcs.push_back(WcSeconds());
    }
    const long cap_bytes = FileSize(kSheetFile);
    CheckSheetFile(teams, handicap);
    const long per_team = bowlers / teams;
    std::printf(
        "{\"bowlers\": %ld, \"teams\": %ld, \"per_team\": %ld, \"file_bytes\": %ld, "
        "\"cap_bytes\": %ld, \"repeat\": %d, \"load_s\": %.6f, \"held_bytes\": %ld, "
        "\"flow_load_s\": %.6f, \"run_s\": %.6f, \"run_steps\": %ld, \"sheet_rows\": %ld, "
        "\"wc_s\": %.6f, \"maxrss_base_kb\": %ld, \"maxrss_load_kb\": %ld, "
        "\"maxrss_run_kb\": %ld, \"handicap\": %s}\n",
        bowlers, teams, per_team, file_bytes, cap_bytes, repeat, Median(loads), held_bytes,
        Median(flow_loads), Median(runs), run_steps, 2 * per_team, Median(wcs), base.maxrss_kb,
        maxrss_load, maxrss_run, handicap ? "true" : "false");
    unlink("BENCH.LDA");
    unlink("BENCH.BDA");
    unlink(kSheetFile);
    unlink(kSettingsFile);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pt_league_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
