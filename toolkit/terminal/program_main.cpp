#include "toolkit/terminal/program_main.h"

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "toolkit/terminal/curses_backend.h"
#include "toolkit/terminal/terminal_guard.h"
#include "toolkit/text/text_wrap.h"

namespace pt {
namespace {

// The command runner of a program that was given none.
class NoCommands : public CommandRunner {
 public:
  int run(const std::string&) override { return 5; }
};

// Lines of --help stay within an 80-column terminal.
constexpr std::size_t kHelpWidth = 79;

std::string usage_line(const ProgramInfo& info) {
  return "Usage: " + info.name + " [--help | --version]\n";
}

void print_usage(std::FILE* to, const ProgramInfo& info) {
  std::fputs(usage_line(info).c_str(), to);
}

// Every program of the suite has a manual page of its name.
void print_help(const ProgramInfo& info) {
  const std::string text = usage_line(info) + "\n" + info.help + "\n\nSee man " + info.name + ".";
  std::fputs(wrap_text(text, kHelpWidth).c_str(), stdout);
}

// Handles the command line; the exit status when the program should not start.
std::optional<int> handle_arguments(int argc, char** argv, const ProgramInfo& info) {
  if (argc <= 1) return std::nullopt;
  const std::string_view arg = argv[1];
  if (argc == 2 && arg == "--help") {
    print_help(info);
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
  } catch (const std::bad_alloc&) {
    // Too little memory for what was asked (a league too large, say): the
    // terminal is put back and the program ends with a word, not an abort.
    // The outputs still open are dropped: a file keeps what it held.
    console.abandon_channels();
    backend->finish(ScreenGrid{});
    std::fprintf(stderr, "%s: out of memory\n", info.name.c_str());
    return 1;
  }
  // Ended, or the body returned: either way the last screen stays readable.
  console.present_now();
  backend->finish(console.grid());
  return 0;
}

}  // namespace pt
