/*
 * Holds requests to the CUPS server to a deadline from two sides: libcups calls keep_waiting at
 * intervals while it waits, and a watch thread shuts the socket down if the deadline passes while
 * a Request is held. Both sides share until_ and timed_out_ under mutex_. A caller sets the time
 * with limit_to, then holds a Request around the call.
 */
#include "toolkit/spooler/spooler_link.h"

#include <sys/socket.h>

#include <utility>

namespace pt {

namespace {

// How often a request that waits for the spooler asks whether to go on.
constexpr double kAskEverySeconds = 0.1;

}  // namespace

SpoolerLink::SpoolerLink(std::chrono::milliseconds connect_limit,
                         PrinterJob::StopWanted stop_wanted)
    : stop_wanted_(std::move(stop_wanted)), until_(Clock::now() + connect_limit) {
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                       static_cast<int>(connect_limit.count()), nullptr);
  if (!http_) return;
  httpSetTimeout(http_, kAskEverySeconds, keep_waiting, this);
  watch_ = std::thread([this] { watch(); });
}

SpoolerLink::~SpoolerLink() {
  if (watch_.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    changed_.notify_all();
    // cut_off uses http_ on the watch thread, so that thread must have ended before the connection
    // is closed.
    watch_.join();
  }
  if (http_) httpClose(http_);
}

void SpoolerLink::limit_to(Clock::time_point until) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    until_ = until;
    timed_out_ = false;
  }
  changed_.notify_all();
}

bool SpoolerLink::timed_out() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return timed_out_;
}

bool SpoolerLink::stop_wanted() {
  if (!stopped_ && stop_wanted_) stopped_ = stop_wanted_();
  return stopped_;
}

void SpoolerLink::cut_off() {
  timed_out_ = true;
  // libcups would still read what is left of the answer, with waits of its
  // own; a connection shut down ends them.
  ::shutdown(httpGetFd(http_), SHUT_RDWR);
}

int SpoolerLink::keep_waiting(http_t*, void* self) {
  auto* link = static_cast<SpoolerLink*>(self);
  if (link->heed_stop_ && link->stop_wanted()) {
    ::shutdown(httpGetFd(link->http_), SHUT_RDWR);
    return 0;
  }
  // Locked only after stop_wanted has returned, so a slow callback does not hold up the watch.
  const std::lock_guard<std::mutex> lock(link->mutex_);
  if (Clock::now() < link->until_) return 1;
  link->cut_off();
  return 0;
}

void SpoolerLink::watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!ending_) {
    // After a cut-off until_ stays in the past; without the timed_out_ test the loop would spin,
    // until limit_to clears the flag.
    if (asking_ == 0 || timed_out_) {
      changed_.wait(lock);
    } else if (Clock::now() >= until_) {
      cut_off();
    } else {
      changed_.wait_until(lock, until_);
    }
  }
}

SpoolerLink::Request::Request(SpoolerLink& link) : link_(link) {
  {
    const std::lock_guard<std::mutex> lock(link_.mutex_);
    ++link_.asking_;
  }
  link_.changed_.notify_all();
}

SpoolerLink::Request::~Request() {
  const std::lock_guard<std::mutex> lock(link_.mutex_);
  // No notify is needed: the watch wakes at until_ at the latest, finds asking_ at 0 and waits
  // again.
  --link_.asking_;
}

}  // namespace pt
