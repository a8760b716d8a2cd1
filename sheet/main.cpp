// ptsheet: the captain sheet maker on the terminal.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "sheet/cli/batch_run.h"
#include "sheet/cli/check_command.h"
#include "sheet/cli/command_forms.h"
#include "sheet/screens/program_flow.h"
#include "toolkit/printer/host_printer.h"
#include "toolkit/terminal/program_main.h"

// Picks one of three ways to run from the arguments: the league check, a batch run without
// screens, or the interactive screens. The first two return their own status before any terminal
// program is started. The order matters: arguments that both tests accept go to the check.
int main(int argc, char** argv) {
  // The program's own name is left out, so the command tests see only what the user typed.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (pt::sheet::IsCheckCommand(args)) return pt::sheet::RunCheckCommand(args, stdout, stderr);
  if (pt::sheet::IsBatchCommand(args)) {
    // The batch run gets a way to make a printer rather than a printer, because the destination is
    // known only when it calls back. The sent callback is moved on to the new printer.
    return pt::sheet::RunBatchCommand(args, [](const std::string& destination, pt::JobSent sent) {
      return pt::make_host_printer("Captain sheets", destination, std::move(sent));
    });
  }
  pt::ProgramInfo info;
  info.name = "ptsheet";
  // The two literals join at compile time, so the macro must itself be a string literal.
  info.version = "Version " PT_SUITE_VERSION;
  info.help =
      "ptsheet prints captain sheets for a bowling league: the forms the two captains of a "
      "match fill in on the lane. Most often, in the folder of the league's files:\n\n"
      "       ptsheet\n"
      "               the screens: type the league's name, choose the output\n"
      "       ptsheet --league DEMO --schedule WEEK1.csv --output WEEK1.CAP\n"
      "               a night's sheets without the screens (or --printer)\n"
      "       ptsheet --check-league DEMO\n"
      "               every problem of a league's two files\n\n"
      "The screens: start ptsheet in the folder that holds the league's .LDA and "
      ".BDA files, press RETURN at the title screen and type the league's name. In the print "
      "menu choose the printer, a .CAP file or the screen with + and - or the arrow keys and "
      "RETURN (or at once with the digits 1-3, while the bar is on the first item), then name the "
      "first team, its lane and the second team and answer the three "
      "questions (Y or +, N or -; RETURN keeps the default). ESC, at each screen: at the "
      "league's name it ends the program; in the print menu's list and the exit menu it takes "
      "the item under the bar, as RETURN does; at the team, lane and yes/no questions it backs "
      "out to the exit menu, which resumes, restarts with another league or ends the program; "
      "at SHEET NAME it takes the name as typed; at ARE YOU SURE it keeps the program running; "
      "at PRINTING ... it stops the wait and withdraws the job; at 'A' FOR ABORT and at a PRESS "
      "RETURN message it does nothing. While sheets are written, F1 holds "
      "the output and F2 lets it go on. The printer is the CUPS default destination (PRINTER or "
      "LPDEST name another); with PT_PRINTER_DEVICE=/dev/usb/lp0 the sheets go straight to "
      "that device.\n\n" +
      pt::sheet::CommandLineHelp();
  // No destination is passed here, unlike in the batch run, so the choice is left to the host
  // printer's default.
  info.make_printer = [] { return pt::make_host_printer("Captain sheets"); };
  // Declared outside the run because the lambda fills it by reference and it is read after the
  // screens have ended.
  std::string note_after_screen;
  const int status = pt::run_terminal_program(argc, argv, info, [&](pt::Console& con) {
    pt::sheet::RunSheetProgram(con, note_after_screen);
  });
  // Written only once the terminal program has returned, so the text does not land among the
  // screens. It goes to standard error and leaves the exit status as it was.
  if (!note_after_screen.empty()) std::fprintf(stderr, "%s\n", note_after_screen.c_str());
  return status;
}
