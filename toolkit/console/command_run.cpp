/*
 * Resumes the backend whatever code the command returned, so a failed command also gives the
 * terminal back.
 */
#include "toolkit/console/command_run.h"

namespace pt {

int run_in_foreground(Backend& backend, const ScreenGrid& grid, CommandRunner& runner,
                      const std::string& command_line) {
  backend.present(grid, true);
  backend.suspend();
  const int code = runner.run(command_line);
  backend.resume();
  return code;
}

}  // namespace pt
