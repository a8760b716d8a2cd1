/*
 * Joins the option tables of the two command-line forms into one usage text, one help text and one
 * flat list of options. Each takes the batch command before the check, so their orders agree; the
 * texts themselves come from the tables.
 */
#include "sheet/cli/command_forms.h"

#include "sheet/cli/batch_args.h"
#include "sheet/cli/check_command.h"

namespace pt::sheet {

namespace {
constexpr std::string_view kProgram = "ptsheet";

template <class Request>
void AddOptions(const CommandTable<Request>& table, std::vector<CommandLineOption>& options) {
  // An option gives one entry however many forms its usage shows.
  for (const OptionGroup<Request>& group : table.groups)
    for (const Option<Request>& option : group.options)
      options.push_back({std::string(option.name), option.value});
}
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

std::vector<CommandLineOption> CommandLineOptions() {
  std::vector<CommandLineOption> options;
  AddOptions(BatchCommand(), options);
  AddOptions(CheckCommand(), options);
  return options;
}

}  // namespace pt::sheet
