// Prints every option of ptsheet's command-line forms from their tables, a
// line each: the name and how it takes a value (none, needed or optional),
// for the tests of the bash completion that run outside the program.
#include <cstdio>

#include "sheet/cli/command_options.h"

int main() {
  for (const pt::sheet::CommandLineOption& option : pt::sheet::CommandLineOptions()) {
    const char* value = option.value == pt::sheet::OptionValue::Needed     ? "needed"
                        : option.value == pt::sheet::OptionValue::Optional ? "optional"
                                                                           : "none";
    std::printf("%s %s\n", option.name.c_str(), value);
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
