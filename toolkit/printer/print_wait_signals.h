// While the program waits for a print job, SIGINT, SIGTERM and SIGHUP end
// the wait instead of the program: the job is withdrawn first, then the
// program ends by the signal as it would have, saying what became of the job.
#pragma once

#include <signal.h>

#include <array>
#include <string>

namespace pt {

class PrintWaitSignals {
 public:
  // Catches the three; one ignored when the guard is made stays ignored.
  PrintWaitSignals();
  // The handlers as they were; a signal caught is then delivered to its own
  // handler (which may put the terminal back), the farewell is written to
  // standard error, and the program ends by the signal.
  ~PrintWaitSignals();
  PrintWaitSignals(const PrintWaitSignals&) = delete;
  PrintWaitSignals& operator=(const PrintWaitSignals&) = delete;

  // The signal caught so far, or 0.
  static int caught();
  // What to say if a signal was caught: the program's name goes before it.
  void set_farewell(std::string text) { farewell_ = std::move(text); }

 private:
  static constexpr std::array kSignals = {SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, kSignals.size()> previous_{};
  std::array<bool, kSignals.size()> caught_here_{};
  std::string farewell_;
};

}  // namespace pt
