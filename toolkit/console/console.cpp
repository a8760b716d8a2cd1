/*
 * Puts one face on the grid, the key traps, the channel table and the failure report: nearly every
 * public operation first takes a step, then passes its work to one of them. The step counts the
 * operation, picks up at most one typed key and offers the grid to the backend. An operation that
 * can fail then asks the failure report whether the plan fails it, before the work itself. The
 * operation count also links successive polls, so that a loop waiting for a key can block in the
 * backend.
 */
#include "toolkit/console/console.h"

#include <utility>

#include "toolkit/console/command_run.h"
#include "toolkit/console/keys.h"
#include "toolkit/console/screen_ops.h"

namespace pt {

namespace {
// How long a poll may wait on the terminal when it is not a turn of a wait
// loop: short enough to feel instant.
constexpr int kIdleWaitMs = 10;
}  // namespace

// The channel table gets references to the grid and the report, so both must stay declared before
// it in the class. The callbacks hold this and may run only once construction is over, because the
// wait view is a later member.
Console::Console(Backend& backend, Printer& printer, CommandRunner& runner)
    : backend_(backend),
      runner_(runner),
      channels_(DeviceHost{grid_,
                           printer,
                           [this] { return escape_typed(); },
                           {},
                           [this](const std::string& text) {
                             // Looked up at each call, so a view set after a device opened still
                             // applies; calling an empty std::function would throw.
                             if (wait_view_) wait_view_(text);
                           }},
                report_) {}

Console::~Console() = default;

void Console::set_fault_plan(FaultPlan* plan) { report_.set_plan(plan); }

void Console::step() {
  // Counted before anything else, because idle_wait compares this operation's own number.
  ++operations_;
  if (auto key = backend_.read_key(0)) keys_.take(std::move(*key));
  backend_.present(grid_, false);
}

void Console::present_now() { backend_.present(grid_, true); }

// A poll or trap check that comes right after one that found nothing, with no
// other operation between, is a loop waiting for a key: it waits in the
// backend until one comes instead of turning again and again.
int Console::idle_wait() const {
  // If poll 7 finds nothing, idle_at_ is 7 and a poll numbered 8 blocks; with a write as 8, the
  // poll is 9 and waits 10 ms. The test for 0 keeps the very first operation, 1, from blocking.
  return idle_at_ != 0 && operations_ == idle_at_ + 1 ? kWaitForKey : kIdleWaitMs;
}

// Takes no step, so a device asking repeatedly during a close neither advances the count nor
// redraws the screen.
bool Console::escape_typed() {
  if (keys_.take_waiting(keys::kEsc)) return true;  // typed while the run was written
  std::optional<std::string> key = backend_.read_key(0);
  if (!key) return false;
  if (*key == keys::kEsc) return true;
  keys_.take(std::move(*key));
  return false;
}

// ---- screen --------------------------------------------------------------

void Console::clear_screen() {
  step();
  grid_.clear();
}

void Console::move_cursor(std::optional<int> row, std::optional<int> col,
                          std::optional<int> visible, std::optional<int> start,
                          std::optional<int> stop) {
  step();
  screen::move_cursor(grid_, row, col, visible, start, stop);
}

void Console::set_colors(std::optional<int> fg, std::optional<int> bg, std::optional<int> border) {
  step();
  screen::set_colors(grid_, fg, bg, border);
}

void Console::write_text(std::string_view text) {
  step();
  grid_.put_text(text);
}

void Console::write_line(std::string_view text) {
  // Text and line end share one step, so no key is handled between them.
  step();
  grid_.put_text(text);
  grid_.end_line();
}

void Console::end_line() {
  step();
  grid_.end_line();
}

void Console::tab_to(int column) {
  step();
  screen::tab_to(grid_, column);
}

void Console::write_spaces(int count) {
  step();
  screen::write_spaces(grid_, count);
}

int Console::cursor_row() {
  // The step precedes the reading because a trap handled in it may move the cursor.
  step();
  return grid_.cursor_row();
}

int Console::cursor_column() {
  step();
  return grid_.cursor_column();
}

int Console::read_cell_char(int row, int col) {
  step();
  return screen::cell_char(grid_, row, col);
}

int Console::read_cell_attr(int row, int col) {
  step();
  return screen::cell_attr(grid_, row, col);
}

// ---- keys ------------------------------------------------------------------

std::string Console::poll_key() {
  step();
  // The step may just have stored a key, and earlier ones go first.
  if (auto key = keys_.next_waiting()) return std::move(*key);
  // Shown in full before the read, which may block for as long as no key comes.
  backend_.present(grid_, true);
  auto key = backend_.read_key(idle_wait());
  if (!key || keys_.dispatch(*key)) {
    // If the poll is operation 20 and its handler makes 3 more, this stores 23, and the next poll,
    // 24, still counts as following directly.
    idle_at_ = operations_;  // after a handler's own operations, if one ran
    return "";
  }
  return *key;
}

void Console::beep() {
  step();
  backend_.bell();
}

void Console::hide_key_labels() {
  step();
  keys_.hide_labels();
}

void Console::set_key_label(int key, std::string text) {
  step();
  keys_.set_label(key, std::move(text));
}

void Console::arm_key_trap(int key, std::function<void()> handler) {
  // The key this step picks up still meets the traps as they were before the call.
  step();
  keys_.arm(key, std::move(handler));
}

void Console::key_trap_on(int key) {
  step();
  keys_.set_on(key, true);
}

void Console::key_trap_off(int key) {
  step();
  keys_.set_on(key, false);
}

void Console::check_traps() {
  step();
  backend_.present(grid_, true);
  if (auto key = backend_.read_key(idle_wait())) keys_.take(std::move(*key));
  // Set whether or not a key came, so a check that follows directly waits for the next one.
  idle_at_ = operations_;
}

// ---- channels: each operation is one failable step ---------------------------

std::optional<Failure> Console::open_channel(std::string_view name, int channel, ChannelMode mode,
                                             Location loc) {
  step();
  if (auto injected = report_.injected(loc)) return injected;
  return channels_.open(name, channel, mode, loc);
}

std::optional<Failure> Console::open_located_file(const std::string& path, int channel,
                                                  Location loc) {
  step();
  if (auto injected = report_.injected(loc)) return injected;
  return channels_.open_located(path, channel, loc);
}

std::optional<Failure> Console::close_channel(int channel, Location loc) {
  step();
  if (!channels_.is_open(channel))
    return std::nullopt;  // nothing to close is no step that can fail
  // Out of the table before anything can fail: the channel ends up closed on every path, and an
  // injected failure destroys it with its output not handed over.
  const std::unique_ptr<Channel> ch = channels_.take(channel);
  if (auto injected = report_.injected(loc)) return injected;
  if (ch->output) backend_.present(grid_, true);
  // Cleared first, so a failed close leaves no note from an earlier one.
  done_note_.clear();
  if (const int code = ch->close(); code != 0) {
    // Saved before the report, since the sink may throw and the channel is destroyed on the way
    // out.
    device_note_ = ch->note();
    return report_.fail(code, loc);
  }
  done_note_ = ch->done_note();
  return std::nullopt;
}

std::optional<Failure> Console::close_unfinished_channel(int channel, Location loc) {
  step();
  if (!channels_.is_open(channel)) return std::nullopt;
  const std::unique_ptr<Channel> ch = channels_.take(channel);
  if (auto injected = report_.injected(loc)) return injected;
  // For a file that is replaced, this returns 0 without committing, and destroying the channel
  // then removes the temporary file.
  if (const int code = ch->close_unfinished(); code != 0) return report_.fail(code, loc);
  return std::nullopt;
}

std::optional<Failure> Console::read_item(int channel, std::string& text, Location loc) {
  step();
  if (auto injected = report_.injected(loc)) return injected;
  return channels_.read(channel, text, loc);
}

std::optional<Failure> Console::read_item(int channel, float& number, Location loc) {
  step();
  if (auto injected = report_.injected(loc)) return injected;
  return channels_.read(channel, number, loc);
}

std::optional<Failure> Console::write_text(std::string_view text, Chan ch) {
  step();
  if (auto injected = report_.injected(ch.loc)) return injected;
  return channels_.write(ch, text);
}

std::optional<Failure> Console::write_line(std::string_view text, Chan ch) {
  step();
  if (auto injected = report_.injected(ch.loc)) return injected;
  return channels_.write_line(ch, text);
}

std::optional<Failure> Console::end_line(Chan ch) {
  step();
  if (auto injected = report_.injected(ch.loc)) return injected;
  return channels_.end_line(ch);
}

std::optional<Failure> Console::tab_to(int column, Chan ch) {
  step();
  if (auto injected = report_.injected(ch.loc)) return injected;
  return channels_.tab_to(ch, column);
}

std::optional<Failure> Console::write_spaces(int count, Chan ch) {
  step();
  if (auto injected = report_.injected(ch.loc)) return injected;
  return channels_.write_spaces(ch, count);
}

// ---- commands and the end ----------------------------------------------------

std::optional<Failure> Console::run_command(const std::string& command_line, Location loc) {
  step();
  if (auto injected = report_.injected(loc)) return injected;
  const int code = run_in_foreground(backend_, grid_, runner_, command_line);
  // Done before the code is checked, because reporting a failure may leave by throwing.
  keys_.drop_waiting();  // keys typed for the other program are not ours
  if (code != 0) return report_.fail(code, loc);
  return std::nullopt;
}

void Console::end_program() {
  // Must precede the throw: a channel destroyed while unwinding drops what it has not handed over.
  channels_.finish_all();
  present_now();
  throw ProgramEnded{};
}

}  // namespace pt
