// Where the console's failures go: the program's error sink, and in the
// tests the fault plan that makes a chosen failable operation fail.
#pragma once

#include <optional>
#include <vector>

#include "toolkit/text/location.h"

namespace pt {

// A failure the error sink let the program go on from (the recording mode
// of the error trap): what a failable operation returns to its caller.
struct Failure {
  int code = 0;
  Location location;
  friend bool operator==(const Failure&, const Failure&) = default;
};

// Receives every failure. It either returns (the failing step is skipped and
// the program goes on) or leaves by throwing (see state_loop.h).
class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  virtual void fail(int code, Location loc) = 0;
};

// Test seam: makes the n-th failable operation (counted from 1) fail with a
// code. Only the tests set one; without it nothing is counted.
struct FaultPlan {
  long fail_at = 0;  // 0: never
  int code = 0;
  long count = 0;               // failable operations seen so far
  std::vector<Location> sites;  // the location of each of them, in order
};

class FailureReport {
 public:
  void set_sink(ErrorSink* sink) { sink_ = sink; }
  void set_plan(FaultPlan* plan);  // for the tests only

  // Counts one failable operation. The failure when the plan fails this one:
  // it has been reported and the operation does nothing more. Inline: every
  // channel operation asks, and without a plan the answer is no.
  std::optional<Failure> injected(Location loc) {
    if (plan_ == nullptr) return std::nullopt;
    return plan_fails(loc);
  }

  // To the sink; the failure comes back when the sink returns. Without a
  // sink a failure cannot be shown, so it is an error of the program itself
  // (an exception).
  Failure fail(int code, Location loc);

 private:
  std::optional<Failure> plan_fails(Location loc);

  ErrorSink* sink_ = nullptr;
  FaultPlan* plan_ = nullptr;
};

}  // namespace pt
