// Every option of the command-line forms, read from their tables: what the
// bash completion, the manual page and the README are checked against.
#pragma once

#include <string>
#include <vector>

#include "sheet/cli/option_table.h"

namespace pt::sheet {

struct CommandLineOption {
  std::string name;  // "--printer"
  OptionValue value;
};

// Every option of both forms, in the order of their usage.
std::vector<CommandLineOption> CommandLineOptions();

}  // namespace pt::sheet
