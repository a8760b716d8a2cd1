/*
 * Carries out console operations against a screen grid, a keyboard queue and a table of channels.
 * Nearly every operation starts with step(), which polls for a key, may run a trap handler and
 * offers the grid to the backend; a handler can therefore call back into the console before the
 * operation's own work begins. Channel output goes to a buffered file, to the grid or to a printer
 * job, depending on the channel's kind. Failures pass through fail() to the sink, which may return
 * or throw, so state has to be consistent before that call and callers must stop after it.
 */
#include "console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "error_codes.h"
#include "host_files.h"
#include "keys.h"

namespace pt {

namespace {
// How long an idle poll may wait on the terminal: short enough to feel
// instant, long enough that a waiting program costs no processor time.
constexpr int kIdleWaitMs = 10;
constexpr std::size_t kFileBuffer = 64 * 1024;

// Only the first argument is folded to capitals, so the device must be passed in capitals: "scrn:"
// matches "SCRN:", but not the other way round.
bool same_device(std::string_view name, std::string_view device) {
  if (name.size() != device.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char a = name[i], b = device[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// A file the program found itself: opened by its path, without a lookup.
// A directory opens for reading on this host but is no file, as in open_for_input.
int open_located_for_input(const std::string& path, int& code) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    code = code_for_errno(errno);
    return -1;
  }
  struct stat st {};
  code = 0;
  // The check is made on the open descriptor, so it concerns the very file that will be read. The
  // code is taken from errno before close can change it.
  if (fstat(fd, &st) != 0) code = code_for_errno(errno);
  if (code == 0 && S_ISDIR(st.st_mode)) code = code::kPathFileAccess;
  if (code != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

// The kind decides which members are in use: a file has fd, a printer has job, and the screen has
// neither because its output goes to the grid. A reader exists only for input channels.
struct Console::Channel {
  enum class Kind { File, Screen, Printer };
  Kind kind = Kind::File;
  ChannelMode mode = ChannelMode::Input;
  int fd = -1;
  std::unique_ptr<ItemReader> reader;
  std::unique_ptr<PrinterJob> job;
  std::string pending;  // file output not yet written
  int column = 1;
  bool failed = false;  // a write failed: close releases it without further reports

  // Writes what is pending; returns 0 or a failure code.
  int flush() {
    // write may accept fewer bytes than offered, so done tracks the progress. On failure the part
    // already written is removed: if 60 of 100 bytes went out, 40 stay pending and none is sent
    // twice. errno is saved first because erase comes before its use.
    std::size_t done = 0;
    while (done < pending.size()) {
      ssize_t n = ::write(fd, pending.data() + done, pending.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        int err = errno;
        pending.erase(0, done);
        return code_for_errno(err);
      }
      done += static_cast<std::size_t>(n);
    }
    pending.clear();
    return 0;
  }

  // Releases without delivering: pending bytes are dropped and a printer job is abandoned. Code
  // that has closed either one itself must first set fd to -1 or reset job, or it would be
  // released a second time here.
  ~Channel() {
    if (fd >= 0) ::close(fd);
    if (job) job->abandon();
  }
};

Console::Console(Backend& backend, Printer& printer, CommandRunner& runner)
    : backend_(backend), printer_(printer), runner_(runner) {}

Console::~Console() = default;

#ifdef PT_FAULT_SEAM
void Console::set_fault_plan(FaultPlan* plan) { faults_ = plan; }
#endif

bool Console::fault_injected([[maybe_unused]] Location loc) {
#ifdef PT_FAULT_SEAM
  // The count goes up before the comparison, so fail_at 1 hits the first operation. The site is
  // recorded before fail, which may throw. On true the failure is already reported and the caller
  // just returns.
  if (faults_) {
    ++faults_->count;
    faults_->sites.push_back(loc);
    if (faults_->count == faults_->fail_at) {
      fail(faults_->code, loc);
      return true;
    }
  }
#endif
  return false;
}

void Console::fail(int code, Location loc) {
  // With no sink set, the failure becomes an exception instead of being lost.
  if (!sink_) throw std::runtime_error("console failure " + std::to_string(code));
  sink_->fail(code, loc);
}

// ---- between steps -------------------------------------------------------

void Console::step() {
  ++operations_;
  // At most one key is taken per step, without waiting. It is handled before the grid is
  // presented, so that whatever a trap handler draws is included.
  if (auto key = backend_.read_key(0)) take_key(std::move(*key));
  backend_.present(grid_, false);
}

void Console::take_key(std::string key) {
  int n = keys::function_key_number(key);
  // The test n > 0 must come first, since it guards the index n - 1. A function key whose trap is
  // off or has no handler is queued like an ordinary key.
  if (n > 0 && traps_[n - 1].on && traps_[n - 1].handler) {
    traps_[n - 1].handler();  // runs to its end; may itself be interrupted
    return;
  }
  pending_keys_.push_back(std::move(key));
}

void Console::present_now() { backend_.present(grid_, true); }

// ---- screen --------------------------------------------------------------

void Console::clear_screen() {
  step();
  grid_.clear();
}

void Console::move_cursor(std::optional<int> row, std::optional<int> col,
                          std::optional<int> visible, std::optional<int> start,
                          std::optional<int> stop) {
  step();
  // A missing coordinate keeps its present value: row 5 alone moves to row 5 in the same column.
  // With both missing, the cursor is not moved at all.
  if (row || col) {
    grid_.move_cursor(row.value_or(grid_.cursor().row), col.value_or(grid_.cursor().col));
  }
  if (visible) grid_.set_cursor_visible(*visible != 0);
  if (start || stop) {
    grid_.set_cursor_shape(start.value_or(grid_.cursor().start_line),
                           stop.value_or(grid_.cursor().stop_line));
  }
}

void Console::set_colors(std::optional<int> fg, std::optional<int> bg, std::optional<int> border) {
  step();
  grid_.set_colors(fg.value_or(grid_.foreground()), bg.value_or(grid_.background()),
                   border.value_or(grid_.border()));
}

void Console::write_text(std::string_view text) {
  step();
  grid_.put_text(text);
}

void Console::write_line(std::string_view text) {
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
  // The cap keeps the padding loop from aiming beyond the last column. A cursor already past the
  // target, say at 20 for column 10, ends its line first and is then padded.
  column = std::min(column, kCols);
  if (grid_.cursor_column() > column) grid_.end_line();
  while (grid_.cursor_column() < column) grid_.put(' ');
}

void Console::write_spaces(int count) {
  step();
  for (int i = 0; i < count; ++i) grid_.put(' ');
}

int Console::cursor_row() {
  step();
  return grid_.cursor_row();
}

int Console::cursor_column() {
  step();
  return grid_.cursor_column();
}

int Console::read_cell_char(int row, int col) {
  step();
  // Rows and columns count from 1; a position off the screen reads as 0 and is not a failure.
  if (row < 1 || row > kRows || col < 1 || col > kCols) return 0;
  return grid_.cell(row, col).ch;
}

int Console::read_cell_attr(int row, int col) {
  step();
  if (row < 1 || row > kRows || col < 1 || col > kCols) return 0;
  return grid_.cell(row, col).attr;
}

// ---- keys ------------------------------------------------------------------

std::string Console::poll_key() {
  step();
  // step() may just have queued a key, so the queue is looked at after it, and keys come out in
  // the order typed. Only when it is empty does the poll show the grid at once and wait up to
  // kIdleWaitMs.
  if (!pending_keys_.empty()) {
    std::string key = std::move(pending_keys_.front());
    pending_keys_.pop_front();
    return key;
  }
  backend_.present(grid_, true);
  auto key = backend_.read_key(kIdleWaitMs);
  if (!key) return "";
  int n = keys::function_key_number(*key);
  if (n > 0 && traps_[n - 1].on && traps_[n - 1].handler) {
    traps_[n - 1].handler();
    // The handler has used up the key, so the caller sees the same empty text as when no key came.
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
  labels_hidden_ = true;
}

void Console::set_key_label(int key, std::string text) {
  step();
  if (key >= 1 && key <= 10) labels_[key - 1] = std::move(text);
}

void Console::arm_key_trap(int key, std::function<void()> handler) {
  step();
  // Storing a handler does not switch the trap on; that takes key_trap_on. Switching it off keeps
  // the handler for later. Keys outside 1 to 10 are ignored.
  if (key >= 1 && key <= 10) traps_[key - 1].handler = std::move(handler);
}

void Console::key_trap_on(int key) {
  step();
  if (key >= 1 && key <= 10) traps_[key - 1].on = true;
}

void Console::key_trap_off(int key) {
  step();
  if (key >= 1 && key <= 10) traps_[key - 1].on = false;
}

void Console::check_traps() {
  step();
  backend_.present(grid_, true);
  // A key that is not trapped is queued here, so a later poll_key still returns it.
  if (auto key = backend_.read_key(kIdleWaitMs)) take_key(std::move(*key));
}

// ---- channels --------------------------------------------------------------

bool Console::channel_open(int channel) const {
  return channel >= 0 && channel < static_cast<int>(channels_.size()) && channels_[channel];
}

void Console::open_channel(std::string_view name, int channel, ChannelMode mode, Location loc) {
  open_any_channel(name, channel, mode, loc, false);
}

void Console::open_channel(const HostPath& file, int channel, Location loc) {
  open_any_channel(file.path, channel, ChannelMode::Input, loc, true);
}

void Console::open_any_channel(std::string_view name, int channel, ChannelMode mode, Location loc,
                               bool located) {
  step();
  if (fault_injected(loc)) return;
  // The table has 16 slots and slot 0 is refused, which leaves channels 1 to 15.
  if (channel < 1 || channel >= static_cast<int>(channels_.size())) {
    fail(code::kBadFileName, loc);
    return;
  }
  if (channels_[channel]) {
    fail(55, loc);  // the channel is already open
    return;
  }
  // The channel is built outside the table and moved in only after everything has succeeded. On a
  // failure its destructor releases whatever was opened.
  auto ch = std::make_unique<Channel>();
  ch->mode = mode;
  int code = 0;
  if (located) {
    ch->fd = open_located_for_input(std::string(name), code);
  } else if (same_device(name, "SCRN:")) {
    if (mode == ChannelMode::Input) code = code::kBadFileMode;
    ch->kind = Channel::Kind::Screen;
  } else if (same_device(name, "LPT1:")) {
    if (mode == ChannelMode::Input) {
      code = code::kBadFileMode;
    } else {
      ch->kind = Channel::Kind::Printer;
      ch->job = printer_.open(code);
      // A missing job without a code still has to count as a failure, or a printer channel with a
      // null job would enter the table.
      if (!ch->job && code == 0) code = code::kDeviceUnavailable;
    }
  } else if (mode == ChannelMode::Input) {
    ch->fd = open_for_input(name, code);
  } else {
    ch->fd = open_for_output(name, code);
  }
  if (mode == ChannelMode::Input && ch->fd >= 0) {
    int fd = ch->fd;
    // The reader captures the descriptor by value and belongs to the same channel. Interrupted
    // reads are repeated; 0 at the end of the file and negative results are passed on to the
    // reader.
    ch->reader = std::make_unique<ItemReader>([fd](char* buf, std::size_t cap) -> long {
      for (;;) {
        ssize_t n = ::read(fd, buf, cap);
        if (n < 0 && errno == EINTR) continue;
        return static_cast<long>(n);
      }
    });
  }
  if (code != 0) {
    fail(code, loc);  // the channel stays closed
    return;
  }
  channels_[channel] = std::move(ch);
}

void Console::close_channel(int channel, Location loc) {
  step();
  if (!channel_open(channel)) return;
  // Taking the channel out of the table first frees its number whatever follows, even if the sink
  // throws; the destructor releases what is left on the early returns.
  std::unique_ptr<Channel> ch = std::move(channels_[channel]);
  if (fault_injected(loc)) return;
  if (ch->failed) return;  // its failure has been reported; what could be written, was
  int code = 0;
  if (ch->kind == Channel::Kind::File && ch->mode == ChannelMode::Output) {
    code = ch->flush();
    // fsync brings out write errors that write itself did not report. EINVAL and EROFS mean that
    // the descriptor does not support syncing, which is no failure.
    if (code == 0 && ::fsync(ch->fd) != 0 && errno != EINVAL && errno != EROFS) {
      code = code_for_errno(errno);
    }
    // The descriptor is closed even after an earlier failure, but the first code is the one
    // reported.
    if (::close(ch->fd) != 0 && code == 0 && errno != EINTR) code = code_for_errno(errno);
    ch->fd = -1;
  } else if (ch->kind == Channel::Kind::Printer) {
    code = ch->job->close();
    ch->job.reset();
  }
  if (code != 0) fail(code, loc);
}

void Console::read_item(int channel, std::string& text, Location loc) {
  step();
  if (fault_injected(loc)) return;
  // Output channels have no reader, so they fail here with the same code as a closed channel.
  if (!channel_open(channel) || !channels_[channel]->reader) {
    fail(code::kBadFileMode, loc);
    return;
  }
  std::string value;
  int code = channels_[channel]->reader->read_text(value);
  if (code != 0) {
    fail(code, loc);
    return;
  }
  text = std::move(value);
}

void Console::read_item(int channel, float& number, Location loc) {
  step();
  if (fault_injected(loc)) return;
  if (!channel_open(channel) || !channels_[channel]->reader) {
    fail(code::kBadFileMode, loc);
    return;
  }
  float value = 0;
  int code = channels_[channel]->reader->read_number(value);
  if (code != 0) {
    fail(code, loc);
    return;
  }
  number = value;
}

Console::Channel* Console::output_channel(Chan ch) {
  // Null means that the failure has been reported and the sink returned. The pointer is borrowed;
  // the table keeps ownership.
  if (!channel_open(ch.number) || channels_[ch.number]->mode != ChannelMode::Output) {
    fail(code::kBadFileMode, ch.loc);
    return nullptr;
  }
  return channels_[ch.number].get();
}

// Bytes to an output channel; the screen device writes through the grid.
void Console::channel_write(Chan ch, std::string_view bytes) {
  Channel* c = output_channel(ch);
  if (!c) return;
  if (c->kind == Channel::Kind::Screen) {
    grid_.put_text(bytes);
    return;
  }
  int code = 0;
  // After one failed write the device is left alone, and each later write reports kIoError.
  if (c->failed) {
    code = code::kIoError;
  } else if (c->kind == Channel::Kind::File) {
    c->pending.append(bytes);
    // Bytes collect until 65536 are pending, so a full disk may show only at a later write or at
    // close.
    if (c->pending.size() >= kFileBuffer) code = c->flush();
  } else {
    code = c->job->write(bytes);
  }
  if (code != 0) {
    // Marked before fail, which may throw, so that close_channel will not report the failure
    // again.
    c->failed = true;
    fail(code, ch.loc);
    return;
  }
  c->column += static_cast<int>(bytes.size());
}

void Console::channel_newline(Chan ch) {
  Channel* c = output_channel(ch);
  if (!c) return;
  if (c->kind == Channel::Kind::Screen) {
    grid_.end_line();
    return;
  }
  channel_write(ch, "\r\n");
  // channel_write has counted the two line-end bytes as columns, so the count starts over.
  c->column = 1;
}

int Console::channel_column(Chan ch) {
  Channel* c = output_channel(ch);
  if (!c) return 1;
  return c->kind == Channel::Kind::Screen ? grid_.cursor_column() : c->column;
}

void Console::write_text(std::string_view text, Chan ch) {
  step();
  if (fault_injected(ch.loc)) return;
  channel_write(ch, text);
}

void Console::write_line(std::string_view text, Chan ch) {
  step();
  if (fault_injected(ch.loc)) return;
  channel_write(ch, text);
  // A closed channel was already reported by the write above; this test avoids a second report for
  // the same step.
  if (channel_open(ch.number)) channel_newline(ch);
}

void Console::end_line(Chan ch) {
  step();
  if (fault_injected(ch.loc)) return;
  channel_newline(ch);
}

void Console::tab_to(int column, Chan ch) {
  step();
  if (fault_injected(ch.loc)) return;
  int at = channel_column(ch);
  // For a closed channel channel_column has reported the failure and returned 1, so nothing more
  // is tried.
  if (!channel_open(ch.number)) return;
  // From column 20 to 10 a new line is started and 9 blanks written; from 5 to 10 it takes 5
  // blanks, and at 10 none.
  if (at > column) {
    channel_newline(ch);
    at = 1;
  }
  if (at < column) channel_write(ch, std::string(static_cast<std::size_t>(column - at), ' '));
}

void Console::write_spaces(int count, Chan ch) {
  step();
  if (fault_injected(ch.loc)) return;
  if (count > 0) channel_write(ch, std::string(static_cast<std::size_t>(count), ' '));
}

void Console::abandon_channels() {
  for (auto& ch : channels_) ch.reset();
}

// ---- commands and the end ----------------------------------------------------

void Console::run_command(const std::string& command_line, Location loc) {
  step();
  if (fault_injected(loc)) return;
  present_now();
  // The grid is shown before the terminal is handed over, and the failure is reported only after
  // resume, so the sink runs with the terminal back.
  backend_.suspend();
  int code = runner_.run(command_line);
  backend_.resume();
  pending_keys_.clear();  // keys typed for the other program are not ours
  if (code != 0) fail(code, loc);
}

void Console::end_program() {
  for (auto& ch : channels_) {
    if (!ch) continue;
    // Output is delivered here without a call to the sink, and channels that have failed are only
    // released. Resetting a closed job keeps the destructor from abandoning it.
    if (ch->kind == Channel::Kind::File && ch->mode == ChannelMode::Output && !ch->failed) {
      ch->flush();
    } else if (ch->kind == Channel::Kind::Printer && ch->job && !ch->failed) {
      ch->job->close();
      ch->job.reset();
    }
    ch.reset();
  }
  present_now();
  throw ProgramEnded{};
}

}  // namespace pt
