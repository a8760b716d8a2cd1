// A connection to the CUPS spooler whose every request has a time limit of
// its own, so that a spooler that takes the request and never answers (a
// stopped process) cannot hold the program past it. A request ends early,
// too, once the one waiting for it wants to stop (a key, a signal).
#pragma once

#include <cups/cups.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "toolkit/services/host_services.h"

namespace pt {

class SpoolerLink {
 public:
  using Clock = std::chrono::steady_clock;

  // Connects at once, waiting at most connect_limit.
  SpoolerLink(std::chrono::milliseconds connect_limit, PrinterJob::StopWanted stop_wanted = {});
  ~SpoolerLink();
  SpoolerLink(const SpoolerLink&) = delete;
  SpoolerLink& operator=(const SpoolerLink&) = delete;

  // Null when the spooler could not be reached.
  http_t* http() const { return http_; }

  // The requests from now on are given up at until.
  void limit_to(Clock::time_point until);
  // The same, at most span from now.
  void limit_to_within(Clock::duration span) { limit_to(Clock::now() + span); }

  // Asks the one waiting; true from the first time it said so on.
  bool stop_wanted();
  // The requests from now on (a withdrawal) go on whatever the one waiting
  // wants, within their time.
  void heed_time_only() { heed_stop_ = false; }
  // A request was given up because the time set last was over.
  bool timed_out() const;

  // Held around each request: libcups waits for some answers without asking
  // keep_waiting, so a request still running at its time has its connection
  // shut down by the watch (the next request connects anew).
  class Request {
   public:
    explicit Request(SpoolerLink& link);
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

   private:
    SpoolerLink& link_;
  };

 private:
  static int keep_waiting(http_t* http, void* self);
  void watch();
  void cut_off();  // with mutex_ held

  http_t* http_ = nullptr;
  PrinterJob::StopWanted stop_wanted_;
  bool heed_stop_ = true;
  bool stopped_ = false;

  mutable std::mutex mutex_;  // guards what follows, shared with the watch
  std::condition_variable changed_;
  Clock::time_point until_;
  int asking_ = 0;  // the Requests held
  bool timed_out_ = false;
  bool ending_ = false;
  std::thread watch_;
};

}  // namespace pt
