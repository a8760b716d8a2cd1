// What a console needs from the place it is shown on: keys in, the grid out,
// a bell, and handing the terminal to another program. Implemented by the
// curses terminal backend and by the headless backend of the tests.
#pragma once

#include <optional>
#include <string>

#include "toolkit/console/screen_grid.h"

namespace pt {

// read_key's wait for a program that has nothing to do until a key comes.
inline constexpr int kWaitForKey = -1;

class Backend {
 public:
  virtual ~Backend() = default;

  // The next key text, if one is there. wait_ms 0: the program is busy and
  // only checks between two steps; wait_ms > 0: the program is idle and the
  // backend may wait up to that long for a key; kWaitForKey: the program
  // waits for a key, and the backend may block until one comes, returning
  // nothing earlier only for something the program should look at (a resize
  // it has redrawn, a signal).
  virtual std::optional<std::string> read_key(int wait_ms) = 0;

  // Show the grid. force: the program is about to wait, so show it now;
  // otherwise the backend may hold back until a few milliseconds have passed.
  virtual void present(const ScreenGrid& grid, bool force) = 0;

  virtual void bell() = 0;

  // Around a command run: give the terminal to the child, then take it back
  // (the next present redraws everything).
  virtual void suspend() {}
  virtual void resume() {}
};

}  // namespace pt
