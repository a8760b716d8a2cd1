/*
 * Keeps one path in static storage, where a signal handler can unlink it without allocating; set
 * and clear switch it on and off through a flag.
 */
#include "toolkit/text/unfinished_file.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "toolkit/text/ignored_signal.h"

namespace pt::unfinished_file {

namespace {
// The longest path accepted, PATH_MAX bytes, fills this exactly with its terminating null.
char path_now[PATH_MAX + 1];
volatile sig_atomic_t have_path = 0;

constexpr std::array kSignals = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_and_end(int sig) {
  remove_now();
  // Without the default action back in place, raise would bring this handler in again instead of
  // ending the program by sig.
  signal(sig, SIG_DFL);
  raise(sig);
}
}  // namespace

void set(const std::string& path) {
  // A path too long leaves this at 0, so the earlier path is forgotten too.
  have_path = 0;
  if (path.size() > PATH_MAX) return;  // cannot be a path the host made
  std::memcpy(path_now, path.c_str(), path.size() + 1);
  have_path = 1;
}

void clear() { have_path = 0; }

void remove_now() noexcept {
  if (have_path == 0) return;
  have_path = 0;
  ::unlink(path_now);
}

RemovedBySignals::RemovedBySignals() {
  for (int sig : kSignals)
    if (!ignored_signal(sig)) replaced_.push_back({sig, signal(sig, remove_and_end)});
}

RemovedBySignals::~RemovedBySignals() {
  for (const Replaced& r : replaced_) signal(r.sig, r.previous);
}

}  // namespace pt::unfinished_file
