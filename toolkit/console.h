// The console services both programs are written against: the screen grid,
// keys, function-key traps, channels, the command interpreter and the end of
// the program. Operations return no error values: a failure goes, with its
// code and the step's location number, to the error sink (the error trap).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend.h"
#include "host_services.h"
#include "item_reader.h"
#include "location.h"
#include "screen_grid.h"

namespace pt {

// Receives every failure. It either returns (the failing step is skipped and
// the program goes on) or leaves by throwing (see state_loop.h).
class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  virtual void fail(int code, Location loc) = 0;
};

// Thrown by end_program; the program's main catches it and exits normally.
struct ProgramEnded {};

// A channel operation: the channel number and the step it belongs to.
struct Chan {
  int number;
  Location loc;
};

enum class ChannelMode { Input, Output };

// A file the program has found on the host by a lookup of its own (the
// launcher's program files): a path, absolute or relative to the current
// directory, opened as it is.
struct HostPath {
  std::string path;
};

// Test seam: makes the n-th failable operation (counted from 1) fail with a
// code. Only the tests' build of the console honours it.
struct FaultPlan {
  long fail_at = 0;  // 0: never
  int code = 0;
  long count = 0;               // failable operations seen so far
  std::vector<Location> sites;  // the location of each of them, in order
};

class Console {
 public:
  Console(Backend& backend, Printer& printer, CommandRunner& runner);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void set_error_sink(ErrorSink* sink) { sink_ = sink; }
  void set_fault_plan(FaultPlan* plan);  // defined in the tests' build only

  // Screen output
  void clear_screen();
  void move_cursor(std::optional<int> row, std::optional<int> col,
                   std::optional<int> visible = std::nullopt,
                   std::optional<int> start = std::nullopt, std::optional<int> stop = std::nullopt);
  void set_colors(std::optional<int> fg, std::optional<int> bg = std::nullopt,
                  std::optional<int> border = std::nullopt);
  void write_text(std::string_view text);
  void write_text(std::string_view text, Chan ch);
  void write_line(std::string_view text);
  void write_line(std::string_view text, Chan ch);
  void end_line();
  void end_line(Chan ch);
  void tab_to(int column);
  void tab_to(int column, Chan ch);
  void write_spaces(int count);
  void write_spaces(int count, Chan ch);
  int cursor_row();
  int cursor_column();
  int read_cell_char(int row, int col);
  int read_cell_attr(int row, int col);

  // Keyboard and sound
  std::string poll_key();
  void beep();

  // Function keys
  void hide_key_labels();
  void set_key_label(int key, std::string text);
  void arm_key_trap(int key, std::function<void()> handler);
  void key_trap_on(int key);
  void key_trap_off(int key);
  void check_traps();

  // Channels
  void open_channel(std::string_view name, int channel, ChannelMode mode, Location loc);
  // For input only; the failures are those of an input file.
  void open_channel(const HostPath& file, int channel, Location loc);
  void close_channel(int channel, Location loc);
  // On failure the target keeps its value.
  void read_item(int channel, std::string& text, Location loc);
  void read_item(int channel, float& number, Location loc);
  bool channel_open(int channel) const;

  // Commands and program end
  void run_command(const std::string& command_line, Location loc);
  [[noreturn]] void end_program();

  // Direct views for renderers and tests.
  const ScreenGrid& grid() const { return grid_; }
  std::uint64_t operations() const { return operations_; }
  bool trap_is_on(int key) const { return traps_.at(key - 1).on; }

  // Show the grid now (before the program hands the terminal over, at exit).
  void present_now();
  // Drop open channels without delivering them (abnormal end).
  void abandon_channels();

 private:
  struct Trap {
    std::function<void()> handler;
    bool on = false;
  };
  struct Channel;

  void step();                     // between two steps: dispatch traps, maybe render
  void take_key(std::string key);  // a key from the backend: trap it or queue it
  bool fault_injected(Location loc);
  void fail(int code, Location loc);
  void open_any_channel(std::string_view name, int channel, ChannelMode mode, Location loc,
                        bool located);
  Channel* output_channel(Chan ch);
  void channel_write(Chan ch, std::string_view bytes);
  void channel_newline(Chan ch);
  int channel_column(Chan ch);

  Backend& backend_;
  Printer& printer_;
  CommandRunner& runner_;
  ErrorSink* sink_ = nullptr;
  FaultPlan* faults_ = nullptr;
  ScreenGrid grid_;
  std::array<Trap, 10> traps_{};
  std::array<std::string, 10> labels_{};
  bool labels_hidden_ = false;
  std::deque<std::string> pending_keys_;
  std::array<std::unique_ptr<Channel>, 16> channels_;
  std::uint64_t operations_ = 0;
};

}  // namespace pt
