// Puts the terminal back on every way out: the normal end, Ctrl-C, SIGTERM,
// SIGHUP, SIGQUIT, an uncaught exception and crashes. One per program.
#pragma once

#include <signal.h>

#include <string>
#include <string_view>

namespace pt::terminal {

// What a program that started another one on this terminal does with it when
// a SIGTERM or SIGHUP ends this one. Called from the signal handler with the
// signal, before the terminal is put back: it must be async-signal-safe.
using ChildHook = void (*)(int sig) noexcept;

class TerminalGuard {
 public:
  TerminalGuard();   // remembers the terminal settings: make it before curses starts
  ~TerminalGuard();  // puts back the handlers arm() replaced
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // Once curses runs (it installs handlers of its own): fetch the reset
  // sequences and install the handlers. A caught signal restores the
  // terminal, then ends the program by that signal (Ctrl-C: status 130).
  void arm();

  // Restores the terminal at once; async-signal-safe and done only once.
  static void restore_now() noexcept;

  // Registered by the program's command runner, at any time; nullptr: none.
  static void set_child_hook(ChildHook hook) noexcept;
};

// A terminfo string without its "$<5>" padding delays, which only tputs
// understands; written raw they would show as text.
std::string strip_terminfo_padding(std::string_view cap);

}  // namespace pt::terminal
