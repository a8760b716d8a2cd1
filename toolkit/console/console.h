// The console services both programs are written against: the screen grid,
// keys, function-key traps, channels, the command interpreter and the end of
// the program. A failure goes, with its code and the step's location number,
// to the error sink (the error trap). The sink either leaves by throwing or
// lets the program go on (the trap's recording mode): then the failable
// operation returns the Failure to its caller, and an empty result is an
// operation that did its work.
//
// The console is the one face of its parts (toolkit/console/): the screen
// operations, the key traps, the channel table with its devices, the command
// run and the failure report. Between any two operations it takes one step:
// a key that came meanwhile is trapped or kept, and the screen may be shown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/console/backend.h"
#include "toolkit/console/channel_table.h"
#include "toolkit/console/failure_report.h"
#include "toolkit/console/key_traps.h"
#include "toolkit/console/screen_grid.h"
#include "toolkit/services/host_services.h"
#include "toolkit/text/location.h"

namespace pt {

// Thrown by end_program; the program's main catches it and exits normally.
struct ProgramEnded {};

class Console {
 public:
  Console(Backend& backend, Printer& printer, CommandRunner& runner);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void set_error_sink(ErrorSink* sink) { report_.set_sink(sink); }
  void set_fault_plan(FaultPlan* plan);  // for the tests only
  // The paper and the copies of each print job "LPT1:" opens from now on
  // (the league's); by default the printer's own paper, one copy.
  void set_job_choices(JobChoices choices) { channels_.set_job_choices(std::move(choices)); }

  // Screen output
  void clear_screen();
  void move_cursor(std::optional<int> row, std::optional<int> col,
                   std::optional<int> visible = std::nullopt,
                   std::optional<int> start = std::nullopt, std::optional<int> stop = std::nullopt);
  void set_colors(std::optional<int> fg, std::optional<int> bg = std::nullopt,
                  std::optional<int> border = std::nullopt);
  void write_text(std::string_view text);
  std::optional<Failure> write_text(std::string_view text, Chan ch);
  void write_line(std::string_view text);
  std::optional<Failure> write_line(std::string_view text, Chan ch);
  void end_line();
  std::optional<Failure> end_line(Chan ch);
  void tab_to(int column);
  std::optional<Failure> tab_to(int column, Chan ch);
  void write_spaces(int count);
  std::optional<Failure> write_spaces(int count, Chan ch);
  int cursor_row();
  int cursor_column();
  int read_cell_char(int row, int col);
  int read_cell_attr(int row, int col);

  // Keyboard and sound
  // The next key, or "" when none came. Every wait for a key is a loop of
  // polls: a poll waits only briefly, but one that follows a poll that found
  // nothing, with no other operation between, blocks until a key comes, so a
  // waiting program does not wake. check_traps waits the same way.
  std::string poll_key();
  void beep();

  // Function keys
  void hide_key_labels();
  void set_key_label(int key, std::string text);
  void arm_key_trap(int key, std::function<void()> handler);
  void key_trap_on(int key);
  void key_trap_off(int key);
  void check_traps();

  // Channels. Each failable operation is one step of the fault plan and
  // returns its failure when the sink let the program go on. The results may
  // be dropped: outside the trap's recording mode a failure never returns.
  std::optional<Failure> open_channel(std::string_view name, int channel, ChannelMode mode,
                                      Location loc);
  // For input only: a file the program found on the host by a lookup of its
  // own, by its path, absolute or relative to the current directory, opened
  // as it is. The failures are those of an input file; the empty path's is
  // that of a missing one (53).
  std::optional<Failure> open_located_file(const std::string& path, int channel, Location loc);
  // Handing the output over may take a while (a print job is followed until
  // it has printed): the screen is shown as it stands first.
  std::optional<Failure> close_channel(int channel, Location loc);
  // The close of a channel whose output a failure left unfinished: a file
  // keeps what it held before the output began (see OutputDevice).
  std::optional<Failure> close_unfinished_channel(int channel, Location loc);
  // The next line written to the channel begins a page on a device that has
  // pages (the printer's PDF form); other devices ignore it. Takes no step.
  // UnlessItFits: the section that follows stays on the page so far when it
  // fits there whole.
  void begin_page(int channel, pdf::PageStart start = pdf::PageStart::Always) {
    channels_.begin_page(channel, start);
  }
  // What the next line written to the channel is to those pages (a running
  // head repeated on each page its section goes on to, a separator). Takes
  // no step.
  void mark_line(int channel, pdf::LineRole role) { channels_.mark_line(channel, role); }
  // What the device of the last failed close or open said about it (UTF-8),
  // once; "".
  std::string take_device_note() {
    std::string note = std::exchange(device_note_, std::string());
    return note.empty() ? channels_.take_open_note() : note;
  }
  // What the device of the last close that succeeded said it did (UTF-8:
  // the file written), once; "".
  std::string take_done_note() { return std::exchange(done_note_, std::string()); }
  // Where a device that waits for its destination (a print job) shows what
  // it waits for (see DeviceHost::show_wait); empty shows nothing.
  void set_wait_view(std::function<void(const std::string&)> view) { wait_view_ = std::move(view); }
  // On failure the target keeps its value.
  std::optional<Failure> read_item(int channel, std::string& text, Location loc);
  std::optional<Failure> read_item(int channel, float& number, Location loc);
  bool channel_open(int channel) const { return channels_.is_open(channel); }

  // Commands and program end
  std::optional<Failure> run_command(const std::string& command_line, Location loc);
  [[noreturn]] void end_program();

  // Direct views for renderers and tests.
  const ScreenGrid& grid() const { return grid_; }
  std::uint64_t operations() const { return operations_; }
  bool trap_is_on(int key) const { return keys_.is_on(key); }

  // Show the grid now (before the program hands the terminal over, at exit).
  void present_now();
  // Drop open channels without delivering them (abnormal end).
  void abandon_channels() { channels_.drop_all(); }

 private:
  void step();  // between two operations: dispatch traps, maybe render
  // How long a poll or a trap check may wait: briefly, or, as a turn of a
  // loop that found nothing at its last turn, until a key comes.
  int idle_wait() const;
  // While a device waits: ESC ends the wait, every other key keeps its turn.
  bool escape_typed();

  Backend& backend_;
  CommandRunner& runner_;
  FailureReport report_;
  ScreenGrid grid_;
  KeyTraps keys_;
  ChannelTable channels_;
  std::uint64_t operations_ = 0;
  std::string device_note_;
  std::string done_note_;
  std::function<void(const std::string&)> wait_view_;
  std::uint64_t idle_at_ = 0;  // the operation of the last wait that found nothing
};

}  // namespace pt
