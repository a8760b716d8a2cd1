// The main both programs share: arguments, the terminal check, curses and the
// terminal guard around the program's body, and the program's end.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "toolkit/console/console.h"
#include "toolkit/services/host_services.h"

namespace pt {

struct ProgramInfo {
  std::string name;     // "ptsheet"
  std::string version;  // "Version 1.2.0"
  // Shown by --help under the usage line, wrapped within 80 columns: its
  // paragraphs are filled, its indented lines kept as they are laid out.
  std::string help;
  // The program's printer and command runner, made before the screen starts.
  // Empty: no printer (every open fails with 68); commands cannot start (5).
  std::function<std::unique_ptr<Printer>()> make_printer;
  std::function<std::unique_ptr<CommandRunner>()> make_runner;
};

// Runs body on a console shown on the terminal. Returns the exit status:
// 0 after the program ended (or --help / --version), 1 without a usable
// terminal, 2 for an unknown argument.
int run_terminal_program(int argc, char** argv, const ProgramInfo& info,
                         const std::function<void(Console&)>& body);

}  // namespace pt
