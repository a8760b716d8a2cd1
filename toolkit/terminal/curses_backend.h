// The console shown on a real terminal through ncursesw: the grid drawn with
// its CP437 glyphs and DOS colours, keys decoded to key texts. One per program.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "toolkit/console/backend.h"
#include "toolkit/terminal/key_decoder.h"

namespace pt::terminal {

class CursesBackend : public Backend {
 public:
  // Starts curses on stdin/stdout; throws std::runtime_error when the
  // terminal type is unknown.
  CursesBackend();
  ~CursesBackend() override;  // leaves curses mode if finish() did not
  CursesBackend(const CursesBackend&) = delete;
  CursesBackend& operator=(const CursesBackend&) = delete;

  std::optional<std::string> read_key(int wait_ms) override;
  // The grid must outlive the backend's use of it: a resize redraws it.
  void present(const ScreenGrid& grid, bool force) override;
  void bell() override;
  void suspend() override;
  void resume() override;

  // The program's end: shows the last grid, leaves curses mode, and keeps
  // that screen's text readable in the terminal afterwards.
  void finish(const ScreenGrid& last);

 private:
  struct State;
  void draw(const ScreenGrid& grid);
  void draw_cell(int row, int col, const Cell& cell);
  void place_cursor(const ScreenGrid& grid, int shown_rows);
  void refresh_by_curses();  // wrefresh, noting where curses leaves the cursor
  bool corner_changes(const ScreenGrid& grid, int shown_rows) const;
  void draw_direct(const ScreenGrid& grid, int shown_rows);  // changed cells, written here
  void hand_back_cursor();
  void note_curses_cursor(int row, int col);  // 1-based
  void take_stop_repaint();

  void on_resize();
  std::optional<std::string> next_key(int wait_ms);
  std::optional<std::string> read_input(RawKey raw);  // one input through filter and paste
  // Off again what a full-screen program commonly leaves on: mouse reports
  // of every kind, bracketed paste, the line-drawing character set.
  void reset_child_modes();
  std::optional<std::string> wait_for_key();

  std::unique_ptr<State> s_;
};

}  // namespace pt::terminal
