#include "program_main.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "curses_backend.h"
#include "terminal_guard.h"

namespace pt {
namespace {

// The command runner of a program that was given none.
class NoCommands : public CommandRunner {
 public:
  int run(const std::string&) override { return 5; }
};

void print_usage(std::FILE* to, const ProgramInfo& info) {
  std::fprintf(to, "Usage: %s [--help | --version]\n", info.name.c_str());
}

// Handles the command line; the exit status when the program should not start.
std::optional<int> handle_arguments(int argc, char** argv, const ProgramInfo& info) {
  if (argc <= 1) return std::nullopt;
  const std::string_view arg = argv[1];
  if (argc == 2 && arg == "--help") {
    print_usage(stdout, info);
    std::printf("\n%s\n", info.help.c_str());
    return 0;
  }
  if (argc == 2 && arg == "--version") {
    std::printf("%s %s\n", info.name.c_str(), info.version.c_str());
    return 0;
  }
  print_usage(stderr, info);
  return 2;
}

}  // namespace

int run_terminal_program(int argc, char** argv, const ProgramInfo& info,
                         const std::function<void(Console&)>& body) {
  if (auto status = handle_arguments(argc, argv, info)) return *status;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: needs a terminal\n", info.name.c_str());
    return 1;
  }

  std::unique_ptr<Printer> printer =
      info.make_printer ? info.make_printer() : std::make_unique<NoPrinter>();
  std::unique_ptr<CommandRunner> runner =
      info.make_runner ? info.make_runner() : std::make_unique<NoCommands>();

  terminal::TerminalGuard guard;
  std::optional<terminal::CursesBackend> backend;
  try {
    backend.emplace();
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "%s: %s\n", info.name.c_str(), e.what());
    return 1;
  }
  guard.arm();

  Console console(*backend, *printer, *runner);
  try {
    body(console);
  } catch (const ProgramEnded&) {
  }
  // Ended, or the body returned: either way the last screen stays readable.
  console.present_now();
  backend->finish(console.grid());
  return 0;
}

}  // namespace pt
