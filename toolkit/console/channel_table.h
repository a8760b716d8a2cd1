// The program's numbered channels (1-15) and what each is open on: an input
// device to read items from, or an output device to write to. A failure goes
// to the console's failure report with the operation's location, and comes
// back from the operation when the report returns.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/console/device.h"
#include "toolkit/console/failure_report.h"
#include "toolkit/text/location.h"

namespace pt {

enum class ChannelMode { Input, Output };

// A channel operation: the channel number and the step it belongs to.
struct Chan {
  int number;
  Location loc;
};

struct Channel {
  std::unique_ptr<InputDevice> input;    // opened for input
  std::unique_ptr<OutputDevice> output;  // opened for output

  // 0 or the code of the failed hand-over.
  int close() { return output ? output->close() : 0; }
  int close_unfinished() { return output ? output->close_unfinished() : 0; }
  // What the device said about its failure, or "".
  std::string note() const { return output ? output->note() : std::string(); }
  // What its close did, or "".
  std::string done_note() const { return output ? output->done_note() : std::string(); }
};

class ChannelTable {
 public:
  ChannelTable(DeviceHost host, FailureReport& report) : host_(host), report_(report) {}

  bool is_open(int channel) const;

  // Each failable operation returns the failure it reported, when the
  // report came back (see FailureReport::fail). On a failed open the
  // channel stays closed.
  std::optional<Failure> open(std::string_view name, int channel, ChannelMode mode, Location loc);
  std::optional<Failure> open_located(const std::string& path, int channel, Location loc);
  // What the device said about the last failed open ("" when nothing), once.
  std::string take_open_note() { return std::exchange(open_note_, std::string()); }
  // Out of the table, still to be closed; the channel must be open.
  std::unique_ptr<Channel> take(int channel);

  // On failure the target keeps its value.
  std::optional<Failure> read(int channel, std::string& text, Location loc);
  std::optional<Failure> read(int channel, float& number, Location loc);

  // An operation that takes two writes returns the later failure if both fail.
  std::optional<Failure> write(Chan ch, std::string_view text);
  std::optional<Failure> write_line(Chan ch, std::string_view text);
  std::optional<Failure> end_line(Chan ch);
  // Blanks up to the column; a line end first when the channel is past it.
  std::optional<Failure> tab_to(Chan ch, int column);
  std::optional<Failure> write_spaces(Chan ch, int count);
  // A hint to an output device with pages; nothing is written, nothing fails.
  void begin_page(int channel, pdf::PageStart start);
  void mark_line(int channel, pdf::LineRole role);
  // The paper and the copies of the print jobs opened from now on.
  void set_job_choices(JobChoices choices) { host_.job_choices = std::move(choices); }

  // The program's end: each output channel hands over what it can, unreported.
  void finish_all();
  // An abnormal end: every channel dropped without handing anything over.
  void drop_all();

 private:
  template <class Open>
  std::optional<Failure> open_with(int channel, Location loc, Open open_device);
  // The channel's reader or device; nullptr when it has none.
  ItemReader* items(int channel);
  OutputDevice* output(int channel);
  // A line's first write failed with the code: reported, then its end
  // written where the channel is still open.
  std::optional<Failure> line_failed(Chan ch, int code);

  DeviceHost host_;
  FailureReport& report_;
  std::string open_note_;
  std::array<std::unique_ptr<Channel>, 16> slots_;
};

}  // namespace pt
