// Running a command line through the system's command interpreter, as a
// shell runs a foreground job: this process ignores Ctrl-C and Ctrl-\ until
// the command has ended, and the command gets both back at their defaults.
#pragma once

#include <string>

namespace pt {

// Runs interpreter -c command_line and waits for it, however it ends.
// Returns 0, or 7 (no memory for a process) or 5 when no process can be
// made; 5 also when the command could not be run: the interpreter cannot be
// executed, or it ends with 126 or 127, as a shell does for a command it
// cannot execute or find. Any other way the command ends is no failure.
int run_shell_command(const std::string& interpreter, const std::string& command_line);

// For such a handler: sends sig to the running command, if there is one,
// and waits up to about two seconds for it to end. Async-signal-safe.
void end_running_shell_command(int sig) noexcept;

}  // namespace pt
