#include "toolkit/console/channel_table.h"

#include <utility>

#include "toolkit/console/device_table.h"
#include "toolkit/console/file_device.h"
#include "toolkit/text/error_codes.h"

namespace pt {

namespace {
constexpr int kChannelOpen = 55;
}  // namespace

bool ChannelTable::is_open(int channel) const {
  return channel >= 0 && channel < static_cast<int>(slots_.size()) && slots_[channel];
}

// open_device fills the new channel and returns 0 or a failure code.
template <class Open>
void ChannelTable::open_with(int channel, Location loc, Open open_device) {
  if (channel < 1 || channel >= static_cast<int>(slots_.size())) {
    report_.fail(code::kBadFileName, loc);
    return;
  }
  if (slots_[channel]) {
    report_.fail(kChannelOpen, loc);
    return;
  }
  auto ch = std::make_unique<Channel>();
  if (const int code = open_device(*ch); code != 0) {
    report_.fail(code, loc);
    return;
  }
  slots_[channel] = std::move(ch);
}

void ChannelTable::open(std::string_view name, int channel, ChannelMode mode, Location loc) {
  open_with(channel, loc, [&](Channel& ch) {
    const Device& device = device_named(name);
    int code = 0;
    if (mode == ChannelMode::Output) {
      ch.output = device.open_output(host_, name, code);
    } else if (device.open_input) {
      ch.input = device.open_input(name, code);
    } else {
      code = code::kBadFileMode;
    }
    return code;
  });
}

void ChannelTable::open_located(const std::string& path, int channel, Location loc) {
  open_with(channel, loc, [&](Channel& ch) {
    int code = 0;
    ch.input = open_located_input(path, code);
    return code;
  });
}

std::unique_ptr<Channel> ChannelTable::take(int channel) { return std::move(slots_[channel]); }

ItemReader* ChannelTable::items(int channel, Location loc) {
  if (!is_open(channel) || !slots_[channel]->input) {
    report_.fail(code::kBadFileMode, loc);
    return nullptr;
  }
  return &slots_[channel]->input->items();
}

void ChannelTable::read(int channel, std::string& text, Location loc) {
  ItemReader* reader = items(channel, loc);
  if (!reader) return;
  std::string value;
  if (const int code = reader->read_text(value); code != 0) {
    report_.fail(code, loc);
    return;
  }
  text = std::move(value);
}

void ChannelTable::read(int channel, float& number, Location loc) {
  ItemReader* reader = items(channel, loc);
  if (!reader) return;
  float value = 0;
  if (const int code = reader->read_number(value); code != 0) {
    report_.fail(code, loc);
    return;
  }
  number = value;
}

OutputDevice* ChannelTable::output(Chan ch) {
  if (!is_open(ch.number) || !slots_[ch.number]->output) {
    report_.fail(code::kBadFileMode, ch.loc);
    return nullptr;
  }
  return slots_[ch.number]->output.get();
}

void ChannelTable::write(Chan ch, std::string_view text) {
  OutputDevice* device = output(ch);
  if (!device) return;
  if (const int code = device->write(text); code != 0) report_.fail(code, ch.loc);
}

void ChannelTable::end_line(Chan ch) {
  OutputDevice* device = output(ch);
  if (!device) return;
  if (const int code = device->end_line(); code != 0) report_.fail(code, ch.loc);
}

void ChannelTable::write_line(Chan ch, std::string_view text) {
  write(ch, text);
  if (is_open(ch.number)) end_line(ch);
}

void ChannelTable::tab_to(Chan ch, int column) {
  OutputDevice* device = output(ch);
  int at = device ? device->column() : 1;
  if (!is_open(ch.number)) return;
  if (at > column) {
    end_line(ch);
    at = 1;
  }
  if (at < column) write(ch, std::string(static_cast<std::size_t>(column - at), ' '));
}

void ChannelTable::write_spaces(Chan ch, int count) {
  if (count > 0) write(ch, std::string(static_cast<std::size_t>(count), ' '));
}

void ChannelTable::begin_page(int channel) {
  if (is_open(channel) && slots_[channel]->output) slots_[channel]->output->begin_page();
}

void ChannelTable::finish_all() {
  for (auto& ch : slots_) {
    if (ch && ch->output) ch->output->finish();
    ch.reset();
  }
}

void ChannelTable::drop_all() {
  for (auto& ch : slots_) ch.reset();
}

}  // namespace pt
