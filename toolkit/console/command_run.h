// Handing the terminal to a command line and taking it back.
#pragma once

#include <string>

#include "toolkit/console/backend.h"
#include "toolkit/console/screen_grid.h"
#include "toolkit/services/host_services.h"

namespace pt {

// Shows the grid (it stays on the terminal until the command draws its own),
// gives the terminal to the runner for the command and takes it back. Returns
// the runner's code.
int run_in_foreground(Backend& backend, const ScreenGrid& grid, CommandRunner& runner,
                      const std::string& command_line);

}  // namespace pt
