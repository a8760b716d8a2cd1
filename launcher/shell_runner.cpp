#include "launcher/shell_runner.h"

#include "launcher/shell_command.h"
#include "toolkit/text/ascii_fold.h"

namespace pt::launcher {

namespace {

// One word for sh: inside single quotes only the quote itself needs care.
std::string shell_quote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  out += '\'';
  return out;
}

}  // namespace

int ShellRunner::run(const std::string& command_line) {
  const std::optional<std::string> file = files_.locate(command_line);
  // "exec": the interpreter becomes the program, so the process the launcher
  // waits for (and hands a SIGTERM or SIGHUP on to) is the program itself.
  return run_shell_command(interpreter_,
                           "exec " + shell_quote(file ? *file : ascii_lower(command_line)));
}

void ShellRunner::end_running_program(int sig) noexcept { end_running_shell_command(sig); }

}  // namespace pt::launcher
