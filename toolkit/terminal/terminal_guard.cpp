#include "toolkit/terminal/terminal_guard.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <string_view>

#include "toolkit/text/fd_io.h"
#include "toolkit/text/ignored_signal.h"
#include "toolkit/text/unfinished_file.h"

namespace pt::terminal {
namespace {

constexpr std::array kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                 SIGBUS, SIGFPE,  SIGILL, SIGABRT};

// Everything the handlers touch is prepared beforehand in plain static memory.
struct Saved {
  int fd = STDOUT_FILENO;
  bool have_termios = false;
  termios settings{};
  char reset[512]{};
  std::size_t reset_length = 0;
  volatile sig_atomic_t restored = 0;
  bool armed = false;
  std::array<struct sigaction, kSignals.size()> previous{};
  // Ignored when the program started (nohup, a background job): left so.
  std::array<bool, kSignals.size()> ignored{};
  std::terminate_handler previous_terminate = nullptr;
  std::atomic<ChildHook> child_hook{nullptr};
  stack_t previous_stack{};
};
Saved saved;

// The handlers run on a stack of their own, so that a crash by a stack run
// out (a deep recursion) still puts the terminal back.
alignas(16) char signal_stack[64 * 1024];
static_assert(std::atomic<ChildHook>::is_always_lock_free, "the signal handler reads the hook");

void append_text(std::string_view text) {
  if (saved.reset_length + text.size() >= sizeof saved.reset) return;
  std::memcpy(saved.reset + saved.reset_length, text.data(), text.size());
  saved.reset_length += text.size();
}

void append_cap(const char* name) {
  const char* cap = tigetstr(name);
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  append_text(strip_terminfo_padding(cap));
}

extern "C" void on_fatal_signal(int sig) {
  // A program started on this terminal ends with this one, as a shell's jobs
  // do on a hang-up, before the terminal is put back.
  if (sig == SIGTERM || sig == SIGHUP) {
    if (const ChildHook hook = saved.child_hook.load()) hook(sig);
  }
  TerminalGuard::restore_now();
  unfinished_file::remove_now();  // an output cut short leaves its target as it was
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // delivered with the default action once this handler returns
}

[[noreturn]] void on_terminate() {
  TerminalGuard::restore_now();
  if (saved.previous_terminate) saved.previous_terminate();  // prints the exception
  std::abort();
}

}  // namespace

std::string strip_terminfo_padding(std::string_view cap) {
  std::string out;
  for (std::size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
      const std::size_t close = cap.find('>', i);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out.push_back(cap[i]);
  }
  return out;
}

TerminalGuard::TerminalGuard() {
  saved.fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  saved.have_termios = tcgetattr(saved.fd, &saved.settings) == 0;
  saved.restored = 0;
  saved.reset_length = 0;
  // Before curses, whose handlers would hide what the program was given.
  for (std::size_t i = 0; i < kSignals.size(); ++i) saved.ignored[i] = ignored_signal(kSignals[i]);
}

void TerminalGuard::arm() {
  // Attributes and colours off, cursor back, keypad in normal mode, normal screen.
  for (const char* cap : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) append_cap(cap);
  append_text("\033[?2004l");  // pastes unmarked again
  // Without a separate screen the prompt would land inside the last picture.
  const char* rmcup = tigetstr("rmcup");
  const bool alternate = rmcup != nullptr && rmcup != reinterpret_cast<char*>(-1) && *rmcup;
  if (!alternate && saved.reset_length + 2 < sizeof saved.reset) {
    std::memcpy(saved.reset + saved.reset_length, "\r\n", 2);
    saved.reset_length += 2;
  }

  stack_t stack{};
  stack.ss_sp = signal_stack;
  stack.ss_size = sizeof signal_stack;
  sigaltstack(&stack, &saved.previous_stack);
  struct sigaction sa {};
  sa.sa_handler = on_fatal_signal;
  sa.sa_flags = SA_ONSTACK;
  sigfillset(&sa.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    if (!saved.ignored[i]) sigaction(kSignals[i], &sa, &saved.previous[i]);
  saved.previous_terminate = std::set_terminate(on_terminate);
  saved.armed = true;
}

TerminalGuard::~TerminalGuard() {
  if (!saved.armed) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    if (!saved.ignored[i]) sigaction(kSignals[i], &saved.previous[i], nullptr);
  std::set_terminate(saved.previous_terminate);
  sigaltstack(&saved.previous_stack, nullptr);
  saved.armed = false;
}

void TerminalGuard::set_child_hook(ChildHook hook) noexcept { saved.child_hook.store(hook); }

void TerminalGuard::restore_now() noexcept {
  if (saved.restored) return;
  saved.restored = 1;
  write_all(saved.fd, std::string_view(saved.reset, saved.reset_length));
  if (saved.have_termios) tcsetattr(saved.fd, TCSANOW, &saved.settings);
}

}  // namespace pt::terminal
