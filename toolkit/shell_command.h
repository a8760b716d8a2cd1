// Running a command line through the system's command interpreter, as a
// shell runs a foreground job: this process ignores Ctrl-C and Ctrl-\ until
// the command has ended, and the command gets both back at their defaults.
#pragma once

#include <sys/types.h>

#include <string>

namespace pt {

// Runs interpreter -c command_line and waits for it, however it ends (an
// interpreter that cannot be executed ends it with status 127). Returns 0,
// or 7 (no memory for a process) or 5 when no process can be made.
int run_shell_command(const std::string& interpreter, const std::string& command_line);

// The process of the command running now, or 0. Async-signal-safe: a
// handler that ends this program hands the signal on to it first.
pid_t running_shell_command() noexcept;

// For such a handler: sends sig to the running command, if there is one,
// and waits up to about two seconds for it to end. Async-signal-safe.
void end_running_shell_command(int sig) noexcept;

}  // namespace pt
