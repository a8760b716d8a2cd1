/*
 * Queries a signal's disposition without changing it; a failed query gives false.
 */
#include "toolkit/text/ignored_signal.h"

#include <signal.h>

namespace pt {

bool ignored_signal(int sig) noexcept {
  struct sigaction now {};
  // SA_SIGINFO means sa_sigaction holds the handler, not sa_handler.
  return sigaction(sig, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 &&
         now.sa_handler == SIG_IGN;
}

}  // namespace pt
