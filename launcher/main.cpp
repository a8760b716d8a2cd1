// ptlaunch: the suite launcher on the terminal.
#include <memory>

#include "launcher/launcher.h"
#include "launcher/program_files.h"
#include "launcher/shell_runner.h"
#include "toolkit/terminal/program_main.h"
#include "toolkit/terminal/terminal_guard.h"

int main(int argc, char** argv) {
  // Looked up once: the launcher's own directory does not move while it runs.
  const pt::launcher::ProgramFiles files = pt::launcher::ProgramFiles::for_this_host();

  pt::ProgramInfo info;
  info.name = "ptlaunch";
  info.version = "Version " PT_SUITE_VERSION;
  info.help =
      "The launcher of the bowling league office suite. It shows the master menu of the "
      "suite's programs (PINTALLY, PTSHEET, PTYEARS, PTCONFIG): move the bar with '+' and "
      "'-' or the arrow keys, press ENTER and answer 'Y' to run the program under the bar; ESC "
      "ends the "
      "launcher. A program is found in the current directory, then in the directory that "
      "holds ptlaunch, then on PATH, as a file named like it with or without '.exe', in either "
      "case "
      "(ptsheet, PTSHEET.EXE), that this system can start (an ELF program or a '#!' "
      "script; a DOS program is passed over). The program runs on the same terminal; when it ends, "
      "the "
      "menu comes back. Run ptlaunch in the league's folder: the programs share it.";
  info.make_runner = [&files] {
    // A SIGTERM or SIGHUP that ends the launcher ends the program it started first.
    pt::terminal::TerminalGuard::set_child_hook(&pt::launcher::ShellRunner::end_running_program);
    return std::make_unique<pt::launcher::ShellRunner>(files);
  };

  return pt::run_terminal_program(
      argc, argv, info, [&files](pt::Console& con) { pt::launcher::RunLauncher(con, files); });
}
