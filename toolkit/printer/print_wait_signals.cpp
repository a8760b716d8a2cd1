#include "toolkit/printer/print_wait_signals.h"

#include <errno.h>
#include <unistd.h>

#include "toolkit/text/fd_io.h"
#include "toolkit/text/ignored_signal.h"

namespace pt {

namespace {

volatile sig_atomic_t caught_signal = 0;

extern "C" void on_wait_signal(int sig) {
  if (caught_signal == 0) caught_signal = sig;
}

const char* signal_words(int sig) {
  switch (sig) {
    case SIGINT:
      return "interrupted";
    case SIGTERM:
      return "terminated";
    default:
      return "hung up";
  }
}

}  // namespace

PrintWaitSignals::PrintWaitSignals() {
  caught_signal = 0;
  struct sigaction sa {};
  sa.sa_handler = on_wait_signal;
  sigemptyset(&sa.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (ignored_signal(kSignals[i])) continue;  // nohup, a background job
    sigaction(kSignals[i], nullptr, &previous_[i]);
    sigaction(kSignals[i], &sa, nullptr);
    caught_here_[i] = true;
  }
}

PrintWaitSignals::~PrintWaitSignals() {
  const int sig = caught_signal;
  sigset_t held, before;
  sigemptyset(&held);
  if (sig != 0) sigaddset(&held, sig);
  // Held until the farewell is written: then it ends the program.
  pthread_sigmask(SIG_BLOCK, &held, &before);
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    if (caught_here_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
  caught_signal = 0;
  if (sig != 0) {
    std::size_t i = 0;
    while (kSignals[i] != sig) ++i;
    const struct sigaction& own = previous_[i];
    // Its own handler runs as if the signal came now (a terminal guard puts
    // the terminal back and raises it again); without one it is raised.
    if (!(own.sa_flags & SA_SIGINFO) && own.sa_handler != SIG_DFL && own.sa_handler != SIG_IGN)
      own.sa_handler(sig);
    else
      raise(sig);
    const std::string text = std::string(program_invocation_short_name) + ": " + signal_words(sig) +
                             (farewell_.empty() ? "" : ": " + farewell_) + "\n";
    write_all(STDERR_FILENO, text);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

int PrintWaitSignals::caught() { return caught_signal; }

}  // namespace pt
