// The command interpreter of this host: a command line goes to /bin/sh -c,
// and the launcher waits until it has ended.
#pragma once

#include <string>

#include "launcher/program_files.h"
#include "toolkit/services/host_services.h"

namespace pt::launcher {

// The command line is a program's bare name. It reaches the interpreter as
// the path of the file that ProgramFiles finds for it (the presence check's
// file), or, when there is none, as the name in small letters for the
// interpreter to look up on the search path. Either way it is quoted, so
// the interpreter takes it as one word and nothing else, and run with exec,
// so the program takes the interpreter's place.
//
// While the program runs, SIGINT and SIGQUIT are ignored here, as a shell
// does; the program itself gets them back at their defaults.
class ShellRunner : public CommandRunner {
 public:
  explicit ShellRunner(const ProgramFiles& files, std::string interpreter = "/bin/sh")
      : files_(files), interpreter_(std::move(interpreter)) {}

  // 0 once the program has ended, however it ended; 5 when it could not be
  // started (the interpreter cannot be executed, or it ends with 126 or 127:
  // the file would not run, or there was none), 7 or 5 when no process can
  // be made.
  int run(const std::string& command_line) override;

  // For a handler that ends the launcher by sig: hands the signal to the
  // program running now, if there is one, and waits a little while for it to
  // end. Async-signal-safe; registered with the terminal guard.
  static void end_running_program(int sig) noexcept;

 private:
  const ProgramFiles& files_;
  std::string interpreter_;
};

}  // namespace pt::launcher
