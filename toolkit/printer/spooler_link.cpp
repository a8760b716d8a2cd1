/*
 * Holds one CUPS connection and bounds the waits on it. While a request waits, libcups calls
 * keep_waiting at each timeout, and a 0 from it gives the request up, for a stop or a passed
 * deadline.
 */
#include "toolkit/printer/spooler_link.h"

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
  // The callback keeps this pointer, so the link must not move while connected.
  if (http_) httpSetTimeout(http_, kAskEverySeconds, keep_waiting, this);
}

SpoolerLink::~SpoolerLink() {
  if (http_) httpClose(http_);
}

bool SpoolerLink::stop_wanted() {
  // Once true, the answer sticks and the callback is not asked again.
  if (!stopped_ && stop_wanted_) stopped_ = stop_wanted_();
  return stopped_;
}

int SpoolerLink::keep_waiting(http_t*, void* self) {
  auto* link = static_cast<SpoolerLink*>(self);
  if (link->heed_stop_ && link->stop_wanted()) return 0;
  if (Clock::now() >= link->until_) {
    link->timed_out_ = true;
    return 0;
  }
  return 1;
}

}  // namespace pt
