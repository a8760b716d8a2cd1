/*
 * Joins the texts of the two option tables, the night's sheets first and the league check second,
 * so the usage and the help follow a change made in either table.
 */
#include "sheet/cli/command_forms.h"

#include "sheet/cli/batch_args.h"
#include "sheet/cli/check_command.h"

namespace pt::sheet {

namespace {
constexpr std::string_view kProgram = "ptsheet";
}  // namespace

std::string CommandLineUsage() {
  return UsageLinesOf(kProgram, BatchCommand()) + UsageLinesOf(kProgram, CheckCommand());
}

std::string CommandLineHelp() {
  return "The command-line forms make the sheets of many matches without the screens, and check "
         "a league's files:\n\n" +
         CommandLineUsage() + "\n" + HelpParagraphOf(BatchCommand()) + "\n\n" +
         HelpParagraphOf(CheckCommand());
}

}  // namespace pt::sheet
