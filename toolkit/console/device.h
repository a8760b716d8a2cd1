// The two sides of what a channel is open on. A channel opened for input
// reads items from an input device; one opened for output writes to an
// output device. Each call returns 0 or a failure code.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/console/screen_grid.h"
#include "toolkit/services/host_services.h"
#include "toolkit/text/item_reader.h"

namespace pt {

// The items are read from the bytes the device's refill brings.
class InputDevice {
 public:
  virtual ~InputDevice() = default;
  ItemReader& items() { return items_; }

 protected:
  explicit InputDevice(ItemReader::Refill refill) : items_(std::move(refill)) {}

 private:
  ItemReader items_;
};

// Destroying an output device drops what it has not handed over (the
// program is ending abnormally).
class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  virtual int write(std::string_view bytes) = 0;
  virtual int end_line() = 0;
  // The column the next byte lands in, from 1.
  virtual int column() const = 0;
  // The next line begins a page, where the device has pages; others ignore it.
  virtual void begin_page(pdf::PageStart) {}
  // What the next line is to those pages (see pdf::LineRole); others ignore it.
  virtual void mark_line(pdf::LineRole) {}
  // Hands over what was written (the channel's close).
  virtual int close() = 0;
  // The close of an output left unfinished by a failure: a device that can
  // keep its destination as it was (a file) does so; others hand over what
  // they were given.
  virtual int close_unfinished() { return close(); }
  // At the program's end: hands over what it can, with no one left to tell.
  virtual void finish() = 0;
  // What the destination said about the last failure (UTF-8), or "".
  virtual std::string note() const { return {}; }
  // What the close did, for the operator (UTF-8: "WROTE MATCH1.CAP",
  // "PRINTED ON LANES (JOB 12)"), or "".
  virtual std::string done_note() const { return {}; }
};

// What devices reach of the console when they open.
struct DeviceHost {
  ScreenGrid& grid;
  Printer& printer;
  // Asked again and again while a device waits for its destination (a print
  // job): true when the operator ends the wait (ESC).
  PrinterJob::StopWanted stop_wanted = {};
  // The paper and the copies of each print job opened.
  JobChoices job_choices = {};
  // Shown again and again while a device waits for its destination, what it
  // waits for ("WAITING FOR LANES 12 S - ESC STOPS"); "" once it waits no more.
  std::function<void(const std::string&)> show_wait = {};
};

}  // namespace pt
