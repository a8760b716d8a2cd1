// ptsheet --check-league NAME|PATH: both files of a league read as the
// program reads them, and every problem listed on standard output.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "sheet/cli/option_table.h"

namespace pt::sheet {

struct CheckRequest {
  std::string league;  // as --league takes it
};

// The command's one option: its parser, its usage and its paragraph of --help.
const CommandTable<CheckRequest>& CheckCommand();

// Whether the arguments ask for the league check.
bool IsCheckCommand(const std::vector<std::string>& args);

// Exit status: 0 the league is clean, 1 warnings only, 2 errors (or wrong
// arguments, or a report that could not be written to out).
int RunCheckCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

// The check of the league named as --league names one; err takes the note
// on a report that could not be written.
int CheckLeagueNamed(const std::string& league, std::FILE* out, std::FILE* err);

}  // namespace pt::sheet
