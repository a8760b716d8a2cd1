// A backend without a terminal, for tests: keys come from a script, the grid
// is read directly, beeps and command runs are counted.
//
// Script: tokens separated by blanks. ENTER, ESC, BACKSPACE, SPACE, TAB, F1-F10,
// UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INS, DEL are keys; "..." types
// the quoted characters; any other token types its characters. A token with
// the suffix @N (F1@200) is pressed once the console has taken N steps, even
// while the program is busy; other keys are pressed when the program waits.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "toolkit/console/backend.h"

namespace pt {

// The program waited for a key after the script had run out.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the key script is used up") {}
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::string_view script = "") { type(script); }

  void type(std::string_view script);
  void press(std::string key, std::uint64_t at_step = 0);

  std::optional<std::string> read_key(int wait_ms) override;
  void present(const ScreenGrid&, bool force) override { presents_ += force ? 1 : 0; }
  void bell() override { ++beeps_; }
  void suspend() override { ++suspends_; }
  void resume() override { ++resumes_; }

  int beeps() const { return beeps_; }
  int suspends() const { return suspends_; }
  std::uint64_t steps() const { return steps_; }
  bool script_done() const { return keys_.empty(); }

 private:
  struct Key {
    std::string text;
    std::uint64_t at_step;  // 0: when the program waits
  };
  std::deque<Key> keys_;
  std::uint64_t steps_ = 0;
  int beeps_ = 0, suspends_ = 0, resumes_ = 0, presents_ = 0;
};

// The whole grid as UTF-8 text, one numbered line per row, for failure messages.
std::string dump_screen(const ScreenGrid& grid);
// One row as UTF-8 glyphs.
std::string row_utf8(const ScreenGrid& grid, int row);

}  // namespace pt
