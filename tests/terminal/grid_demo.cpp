// A small screen for the curses backend: coloured cells, box lines, CP437
// glyphs and the text of each key typed, until ESC. C hands the terminal to
// the command in PT_DEMO_COMMAND; S and X end the demo the hard way (a fatal
// signal, an uncaught exception) so the smoke test can check that the
// terminal is put back on those ways out too. K changes the last cell of a
// 24-row terminal and clears the key line.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "launcher/shell_command.h"
#include "toolkit/console/console.h"
#include "toolkit/console/keys.h"
#include "toolkit/terminal/program_main.h"
#include "toolkit/terminal/terminal_guard.h"
#include "toolkit/text/box_chars.h"
#include "toolkit/text/cp437.h"

namespace {

using pt::operator""_cp;

// The demo's one failable step.
enum class DemoStep : int { RunCommand = 1 };

// Runs a command through /bin/sh on this terminal and waits for it.
class DemoShell : public pt::CommandRunner {
 public:
  int run(const std::string& command) override { return pt::run_shell_command("/bin/sh", command); }
};

void at(pt::Console& con, int row, int col, int fg, int bg, std::string_view text) {
  con.move_cursor(row, col);
  con.set_colors(fg, bg);
  con.write_text(text);
}

std::string repeat(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

std::string hex_bytes(std::string_view key) {
  std::string out;
  char buf[4];
  for (char c : key) {
    std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(c));
    out += buf;
  }
  return out;
}

void draw(pt::Console& con) {
  con.set_colors(7, 0);
  con.clear_screen();
  at(con, 1, 1, 4, 3, std::string(80, ' '));  // title bar: red on cyan
  at(con, 1, 35, 4, 3, "GRID DEMO");

  const int width = 40;
  at(con, 3, 10, 15, 1, pt::BoxTopLeft);
  con.write_text(repeat(pt::BoxHorizontal, width - 2));
  con.write_text(pt::BoxTopRight);
  for (int row = 4; row <= 6; ++row) {
    at(con, row, 10, 15, 1, pt::BoxVertical);
    con.write_spaces(width - 2);
    con.write_text(pt::BoxVertical);
  }
  at(con, 5, 10, 15, 1, pt::BoxLeftJoin);
  con.write_text(repeat(pt::BoxHorizontal, width - 2));
  con.write_text(pt::BoxRightJoin);
  at(con, 7, 10, 15, 1, pt::BoxBottomLeft);
  con.write_text(repeat(pt::BoxHorizontal, width - 2));
  con.write_text(pt::BoxBottomRight);
  at(con, 4, 12, 14, 1, "Yellow on blue in a double box");
  at(con, 6, 12, 7, 1, "Single: "_cp);
  con.write_text("┌─┬─┐ └─┴─┘ ░▒▓█"_cp);

  for (int fg = 0; fg < 16; ++fg) at(con, 9, 2 + fg * 4, fg, 0, "F" + std::to_string(fg));
  for (int bg = 0; bg < 8; ++bg) at(con, 10, 2 + bg * 4, 15, bg, "B" + std::to_string(bg) + " ");
  at(con, 12, 10, 15, 4, " Highlighted item ");       // attribute 79
  at(con, 13, 10, 4, 0, "Error 53: file not found");  // attribute 4
  at(con, 15, 10, 7, 0, "Glyphs: ☺☻♥♦♣♠♪ äöüé ß½±≥≤÷° ◄►▲▼"_cp);
  at(con, 17, 10, 7, 0, "pid " + std::to_string(getpid()));
  at(con, 19, 10, 7, 0, "Last key:");
  at(con, 21, 10, 7, 0, "ESC ends   C: command   S: fatal signal   X: uncaught exception");
  con.move_cursor(19, 20);
}

void run(pt::Console& con) {
  draw(con);
  for (;;) {
    const std::string key = con.poll_key();
    if (key.empty()) continue;
    if (key == pt::keys::kEsc) break;
    if (key == "S") std::raise(SIGSEGV);
    if (key == "X") throw std::runtime_error("uncaught on purpose");
    if (key == "K") {  // the terminal's last cell on 24 rows changes; the key line clears
      at(con, 24, 80, 14, 1, "*");
      at(con, 19, 20, 7, 0, std::string(24, ' '));
      con.move_cursor(19, 20);
      continue;
    }
    if (key == "C") {
      const char* command = std::getenv("PT_DEMO_COMMAND");
      con.run_command(command ? command : "echo a command; sleep 1", DemoStep::RunCommand);
    }
    at(con, 19, 20, 7, 0, hex_bytes(key) + "        ");
    con.move_cursor(19, 20);
  }
  con.set_colors(7, 0);
  con.clear_screen();
  con.write_text("Grid demo ended.");
  con.end_program();
}

}  // namespace

int main(int argc, char** argv) {
  pt::ProgramInfo info{
      "pt_grid_demo", "test", "Shows what the curses backend draws.", {}, [] {
        pt::terminal::TerminalGuard::set_child_hook(&pt::end_running_shell_command);
        return std::make_unique<DemoShell>();
      }};
  return pt::run_terminal_program(argc, argv, info, run);
}
