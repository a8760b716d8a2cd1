// The temporary file an output is written to until it is complete, so that a
// signal that ends the program can remove it and the target keeps what it
// held. One at a time: the programs write one output at a time.
#pragma once

#include <string>
#include <vector>

namespace pt::unfinished_file {

void set(const std::string& path);  // before the first byte is written
void clear();                       // once it has been renamed or removed
// Removes it, if there is one; async-signal-safe.
void remove_now() noexcept;

// For its lifetime SIGINT, SIGTERM and SIGHUP remove the unfinished file
// before they end the program as they would have; the handlers from before
// are put back at its end. A signal that is ignored (nohup, a background
// job) is left ignored. For a program without handlers of its own (the
// interactive programs' terminal guard removes the file itself).
class RemovedBySignals {
 public:
  RemovedBySignals();
  ~RemovedBySignals();
  RemovedBySignals(const RemovedBySignals&) = delete;
  RemovedBySignals& operator=(const RemovedBySignals&) = delete;

 private:
  struct Replaced {
    int sig;
    void (*previous)(int);
  };
  std::vector<Replaced> replaced_;
};

}  // namespace pt::unfinished_file
