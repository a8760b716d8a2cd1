/*
 * Flattens the option tables of the batch and check commands into one list of names and value
 * kinds, dropping the groups and their choice rules.
 */
#include "sheet/cli/command_options.h"

#include "sheet/cli/batch_args.h"
#include "sheet/cli/check_command.h"

namespace pt::sheet {

namespace {
template <class Request>
void AddOptions(const CommandTable<Request>& table, std::vector<CommandLineOption>& options) {
  for (const OptionGroup<Request>& group : table.groups)
    for (const Option<Request>& option : group.options)
      options.push_back({std::string(option.name), option.value});
}
}  // namespace

std::vector<CommandLineOption> CommandLineOptions() {
  std::vector<CommandLineOption> options;
  // An option that both tables hold is listed twice, as nothing here removes duplicates.
  AddOptions(BatchCommand(), options);
  AddOptions(CheckCommand(), options);
  return options;
}

}  // namespace pt::sheet
