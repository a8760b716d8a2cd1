// The command-line forms together: the sheets of a night (batch_args.h) and
// the league check (check_command.h), as the usage and --help show them.
#pragma once

#include <string>

namespace pt::sheet {

// The usage lines of both forms, under "Usage: ptsheet [--help | --version]".
std::string CommandLineUsage();

// What --help says of the command-line forms: their usage lines and a
// paragraph each.
std::string CommandLineHelp();

}  // namespace pt::sheet
