// The league load side by side: three leagues of the same records (plain
// ASCII, its surnames with an E acute in CP437, and in UTF-8), loaded in
// turn, round after round, so that the machine's load of the moment weighs
// on each alike. For each: the core's LoadLeague in a child process of its
// own (the time in the process), the whole program's load as a command
// (`ptsheet --league NAME --match ... --output ...`, from its spawn to its
// exit: the load, then the match refused, its team not being there) and
// `wc -l` on the same two files.
//
//   pt_load_bench DIR BOWLERS ROUNDS PTSHEET   prints one JSON object a league
//                                              (ROUNDS 0: only writes the leagues)
//   pt_load_bench --load DIR NAME              loads NAME once (for callgrind)
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/in_child.h"
#include "bench/league_gen.h"
#include "sheet/core/league_load.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using pt::bench::Letters;

struct Kind {
  const char* name;  // of the files, and of the row
  Letters letters;
};
constexpr Kind kKinds[] = {
    {"PLAIN", Letters::Plain}, {"CP437", Letters::Cp437}, {"UTF8", Letters::Utf8}};

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

long FileSize(const std::string& name) {
  struct stat st {};
  return stat(name.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

double CoreLoad(const char* name, long bowlers) {
  return pt::bench::InChild([&] {
           const auto start = Clock::now();
           const pt::sheet::LoadResult loaded =
               pt::sheet::LoadLeague(pt::sheet::LeagueFilesNamed(name));
           const double seconds = Since(start);
           if (!loaded.ok() || static_cast<long>(loaded.league->bowlers.rows()) != bowlers)
             std::_Exit(3);
           return seconds;
         })
      .value;
}

// Spawns argv with its output to /dev/null; the seconds to its exit, and its status.
double Command(std::vector<std::string> args, int& status) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + args[0]);
  posix_spawn_file_actions_destroy(&actions);
  waitpid(pid, &status, 0);
  return Since(start);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Times {
  std::vector<double> core, process, wc;
  int status = 0;
};

void Measure(const Kind& kind, long bowlers, const std::string& ptsheet, Times& t) {
  const std::string name = kind.name;
  t.core.push_back(CoreLoad(kind.name, bowlers));
  t.process.push_back(
      Command({ptsheet, "--league", name, "--match", "NO SUCH TEAM,,1", "--output", name + ".txt"},
              t.status));
  int wc_status = 0;
  t.wc.push_back(Command({"wc", "-l", name + ".LDA", name + ".BDA"}, wc_status));
  if (!WIFEXITED(wc_status) || WEXITSTATUS(wc_status) != 0) throw std::runtime_error("wc failed");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "--load") {
      if (chdir(argv[2]) != 0) throw std::runtime_error("cannot enter the directory");
      return pt::sheet::LoadLeague(pt::sheet::LeagueFilesNamed(argv[3])).ok() ? 0 : 1;
    }
    if (argc != 5) {
      std::fprintf(stderr, "usage: %s DIR BOWLERS ROUNDS PTSHEET | --load DIR NAME\n", argv[0]);
      return 2;
    }
    const long bowlers = std::atol(argv[2]);
    const int rounds = std::atoi(argv[3]);
    const std::string ptsheet = argv[4];
    if (chdir(argv[1]) != 0) throw std::runtime_error("cannot enter the directory");
    for (const Kind& kind : kKinds) pt::bench::Generate(bowlers, 2, kind.name, kind.letters);
    if (rounds <= 0) return 0;  // the leagues alone, kept
    Times times[std::size(kKinds)];
    for (int round = -1; round < rounds; ++round) {  // round -1 warms the page cache
      for (std::size_t k = 0; k < std::size(kKinds); ++k) {
        Times warm;
        Measure(kKinds[k], bowlers, ptsheet, round < 0 ? warm : times[k]);
      }
    }
    for (std::size_t k = 0; k < std::size(kKinds); ++k) {
      const std::string name = kKinds[k].name;
      std::printf(
          "{\"league\": \"%s\", \"bowlers\": %ld, \"rounds\": %d, \"file_bytes\": %ld, "
          "\"core_s\": %.6f, \"process_s\": %.6f, \"wc_s\": %.6f, \"process_status\": %d}\n",
          kKinds[k].name, bowlers, rounds, FileSize(name + ".LDA") + FileSize(name + ".BDA"),
          Median(times[k].core), Median(times[k].process), Median(times[k].wc),
          WIFEXITED(times[k].status) ? WEXITSTATUS(times[k].status) : -1);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pt_load_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
