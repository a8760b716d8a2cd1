// Runs ptsheet's command-line form on its arguments with room for what this
// fresh process holds at its start and MIB more (the first argument): the
// headroom is the same whatever a test process ran before. The status is the
// run's, or 98 when the limit could not be set.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "sheet/cli/batch_args.h"
#include "sheet/cli/batch_run.h"

int main(int argc, char** argv) {
  if (argc < 2) return 98;
  const rlim_t mib = std::strtoul(argv[1], nullptr, 10);
  const std::vector<std::string> args(argv + 2, argv + argc);
  // The address space now, and MIB more.
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t room = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (mib << 20);
  const rlimit limit{room, room};
  if (pages <= 0 || setrlimit(RLIMIT_AS, &limit) != 0) return 98;
  const auto parsed = pt::sheet::ParseBatchArgs(args);
  const auto* request = std::get_if<pt::sheet::BatchRequest>(&parsed);
  return request == nullptr ? 98 : pt::sheet::RunBatch(*request, stdout, stderr);
}
