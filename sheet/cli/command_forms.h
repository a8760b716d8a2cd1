// The command-line forms together: the sheets of a night (batch_args.h) and
// the league check (check_command.h), as the usage and --help show them.
#pragma once

#include <string>
#include <vector>

#include "sheet/cli/option_table.h"

namespace pt::sheet {

// The usage lines of both forms, under "Usage: ptsheet [--help | --version]".
std::string CommandLineUsage();

// What --help says of the command-line forms: their usage lines and a
// paragraph each.
std::string CommandLineHelp();

struct CommandLineOption {
  std::string name;  // "--printer"
  OptionValue value;
};
// Every option of both forms, in the order of their usage.
std::vector<CommandLineOption> CommandLineOptions();

}  // namespace pt::sheet
