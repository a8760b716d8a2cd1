#include "launcher/shell_command.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "toolkit/text/error_codes.h"

namespace pt {

namespace {

volatile sig_atomic_t running_child = 0;

// A shell's statuses for a command it found but could not execute (126) and
// for one it could not find (127).
constexpr int kCannotExecute = 126;
constexpr int kNotFound = 127;

// For as long as it lives: Ctrl-C and Ctrl-\ are ignored, and a stop
// (Ctrl-Z) stops this process as it is, without the screen library's
// handler, which would take the terminal back from the child and draw over
// it when the job goes on. Then puts back what was there.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int_);
    sigaction(SIGQUIT, &ignore, &old_quit_);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &old_tstp_);
  }
  ~IgnoreInterrupts() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
    sigaction(SIGTSTP, &old_tstp_, nullptr);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
  struct sigaction old_tstp_ {};
};

// In the child, between fork and exec: only async-signal-safe calls. An
// ignored signal stays ignored across exec, so the defaults go back first.
[[noreturn]] void exec_interpreter(const char* interpreter, char* const argv[]) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGINT, &dfl, nullptr);
  sigaction(SIGQUIT, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execv(interpreter, argv);
  _exit(kNotFound);  // as a shell reports a command it cannot run
}

}  // namespace

int run_shell_command(const std::string& interpreter, const std::string& command_line) {
  std::string arg0 = "sh", arg1 = "-c", arg2 = command_line;
  char* const argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};

  IgnoreInterrupts ignore;
  const pid_t child = fork();
  if (child < 0) {
    return errno == ENOMEM || errno == EAGAIN ? code::kOutOfMemory : code::kInvalidArgument;
  }
  if (child == 0) exec_interpreter(interpreter.c_str(), argv);

  running_child = child;
  int status = 0;
  bool reaped = true;
  while (waitpid(child, &status, 0) < 0) {
    if (errno == EINTR) continue;
    reaped = false;  // ECHILD: someone reaped it; it has ended all the same
    break;
  }
  running_child = 0;
  if (!reaped || !WIFEXITED(status)) return 0;
  const int exit_status = WEXITSTATUS(status);
  return exit_status == kCannotExecute || exit_status == kNotFound ? code::kInvalidArgument : 0;
}

void end_running_shell_command(int sig) noexcept {
  const pid_t child = running_child;
  if (child <= 0) return;
  const int saved_errno = errno;
  kill(child, sig);
  // A program that will not end must not keep this one from ending.
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) break;
    const timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  errno = saved_errno;
}

}  // namespace pt
