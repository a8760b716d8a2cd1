/*
 * Keeps the numbered channels in slots and passes reads, writes and line ends to the input or
 * output device behind each. A slot is filled only once its device has opened, and an empty slot
 * means a closed channel. Failures go through report_ with the caller's location, and the result
 * is handed back. At the end, finish_all completes the outputs, while drop_all discards them.
 */
#include "toolkit/console/channel_table.h"

#include <utility>

#include "toolkit/console/device_table.h"
#include "toolkit/console/file_device.h"
#include "toolkit/text/error_codes.h"

namespace pt {

namespace {
constexpr int kChannelOpen = 55;

// "No failure", copied whole into a line's result: made in place, only its
// flag would be stored and then read back with the bytes beside it, which
// stalls the return of every line.
constexpr std::optional<Failure> kNoFailure{};

// Of two failures of one operation, the later one is its result.
void keep_later(std::optional<Failure>& failed, std::optional<Failure> next) {
  // An empty next leaves the earlier failure standing, so a later success does not hide it.
  if (next) failed = next;
}
}  // namespace

bool ChannelTable::is_open(int channel) const {
  // The range is tested before the slot is touched, so callers may ask about any number.
  return channel >= 0 && channel < static_cast<int>(slots_.size()) && slots_[channel];
}

// open_device fills the new channel and returns 0 or a failure code.
template <class Open>
std::optional<Failure> ChannelTable::open_with(int channel, Location loc, Open open_device) {
  if (channel < 1 || channel >= static_cast<int>(slots_.size()))
    return report_.fail(code::kBadFileName, loc);
  // The channel already open under this number stays as it is.
  if (slots_[channel]) return report_.fail(kChannelOpen, loc);
  auto ch = std::make_unique<Channel>();
  open_note_.clear();
  // ch is still local here, so a failed open destroys it on return and the number stays free.
  if (const int code = open_device(*ch); code != 0) {
    open_note_ = ch->note();  // before the report, which may show it at once
    return report_.fail(code, loc);
  }
  slots_[channel] = std::move(ch);
  return std::nullopt;
}

std::optional<Failure> ChannelTable::open(std::string_view name, int channel, ChannelMode mode,
                                          Location loc) {
  return open_with(channel, loc, [&](Channel& ch) {
    const Device& device = device_named(name);
    int code = 0;
    if (mode == ChannelMode::Output) {
      ch.output = device.open_output(host_, name, code);
    } else if (device.open_input) {
      ch.input = device.open_input(name, code);
    } else {
      // A name before :: is looked up among namespaces and types only, so the local int code does
      // not hide the namespace.
      code = code::kBadFileMode;
    }
    return code;
  });
}

std::optional<Failure> ChannelTable::open_located(const std::string& path, int channel,
                                                  Location loc) {
  return open_with(channel, loc, [&](Channel& ch) {
    int code = 0;
    // The path does not go through device_named, so it is not taken for a device name.
    ch.input = open_located_input(path, code);
    return code;
  });
}

// There is no range check, so the caller must pass a valid slot number. The slot is left empty and
// the number can be opened again; finishing the output is left to the new owner.
std::unique_ptr<Channel> ChannelTable::take(int channel) { return std::move(slots_[channel]); }

ItemReader* ChannelTable::items(int channel) {
  // Null stands for both a closed channel and one open for output; read reports either as
  // kBadFileMode.
  if (!is_open(channel) || !slots_[channel]->input) return nullptr;
  return &slots_[channel]->input->items();
}

std::optional<Failure> ChannelTable::read(int channel, std::string& text, Location loc) {
  ItemReader* reader = items(channel);
  if (!reader) return report_.fail(code::kBadFileMode, loc);
  // Reading into a local keeps the caller's text unchanged when read_text fails.
  std::string value;
  if (const int code = reader->read_text(value); code != 0) return report_.fail(code, loc);
  text = std::move(value);
  return std::nullopt;
}

std::optional<Failure> ChannelTable::read(int channel, float& number, Location loc) {
  ItemReader* reader = items(channel);
  if (!reader) return report_.fail(code::kBadFileMode, loc);
  float value = 0;
  if (const int code = reader->read_number(value); code != 0) return report_.fail(code, loc);
  number = value;
  return std::nullopt;
}

OutputDevice* ChannelTable::output(int channel) {
  if (!is_open(channel) || !slots_[channel]->output) return nullptr;
  return slots_[channel]->output.get();
}

std::optional<Failure> ChannelTable::write(Chan ch, std::string_view text) {
  OutputDevice* device = output(ch.number);
  if (!device) return report_.fail(code::kBadFileMode, ch.loc);
  if (const int code = device->write(text); code != 0) return report_.fail(code, ch.loc);
  return std::nullopt;
}

std::optional<Failure> ChannelTable::end_line(Chan ch) {
  OutputDevice* device = output(ch.number);
  if (!device) return report_.fail(code::kBadFileMode, ch.loc);
  if (const int code = device->end_line(); code != 0) return report_.fail(code, ch.loc);
  return kNoFailure;
}

std::optional<Failure> ChannelTable::write_line(Chan ch, std::string_view text) {
  // A run writes a line a step, a million of them: where the device takes
  // both writes, no failure is made and carried back through the calls.
  OutputDevice* device = output(ch.number);
  if (device == nullptr) return line_failed(ch, code::kBadFileMode);
  if (const int code = device->write(text); code != 0) return line_failed(ch, code);
  // Nothing is left to do for the line after this, so the failure is reported directly and not
  // through line_failed.
  if (const int code = device->end_line(); code != 0) return report_.fail(code, ch.loc);
  return kNoFailure;
}

// Reports the failed write, then still ends the line if the channel is open. If the write fails
// with one code and the line end with another, both are reported in that order and the second is
// returned. A closed channel gives one report.
std::optional<Failure> ChannelTable::line_failed(Chan ch, int code) {
  std::optional<Failure> failed = report_.fail(code, ch.loc);
  if (is_open(ch.number)) keep_later(failed, end_line(ch));
  return failed;
}

std::optional<Failure> ChannelTable::tab_to(Chan ch, int column) {
  std::optional<Failure> failed;
  OutputDevice* device = output(ch.number);
  if (!device) failed = report_.fail(code::kBadFileMode, ch.loc);
  // An open channel without an output device counts as being at column 1 and goes on, so the steps
  // below can report failures of their own.
  int at = device ? device->column() : 1;
  if (!is_open(ch.number)) return failed;
  // Already past the column: the target is reached on a new line. From column 10 to 5, the line is
  // ended and 4 blanks follow; at the column itself nothing is written.
  if (at > column) {
    keep_later(failed, end_line(ch));
    at = 1;
  }
  if (at < column)
    keep_later(failed, write(ch, std::string(static_cast<std::size_t>(column - at), ' ')));
  return failed;
}

std::optional<Failure> ChannelTable::write_spaces(Chan ch, int count) {
  // Returns before the channel is looked at, so a count of zero or less succeeds even on a closed
  // one. A negative count would also turn into a huge size in the cast below.
  if (count <= 0) return std::nullopt;
  return write(ch, std::string(static_cast<std::size_t>(count), ' '));
}

void ChannelTable::begin_page(int channel, pdf::PageStart start) {
  // Unlike a write, this is passed over without a failure when the channel is closed or is an
  // input.
  if (is_open(channel) && slots_[channel]->output) slots_[channel]->output->begin_page(start);
}

void ChannelTable::mark_line(int channel, pdf::LineRole role) {
  if (is_open(channel) && slots_[channel]->output) slots_[channel]->output->mark_line(role);
}

void ChannelTable::finish_all() {
  for (auto& ch : slots_) {
    // finish must come before the reset, which destroys the device.
    if (ch && ch->output) ch->output->finish();
    ch.reset();
  }
}

void ChannelTable::drop_all() {
  // Outputs are destroyed without finish being called, which is the difference from finish_all.
  for (auto& ch : slots_) ch.reset();
}

}  // namespace pt
