// ptsheet: the captain sheet maker on the terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "sheet/cli/batch_run.h"
#include "sheet/cli/check_command.h"
#include "sheet/screens/program_flow.h"
#include "toolkit/printer/host_printer.h"
#include "toolkit/terminal/program_main.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (pt::sheet::IsCheckCommand(args)) return pt::sheet::RunCheckCommand(args, stdout, stderr);
  if (pt::sheet::IsBatchCommand(args)) {
    return pt::sheet::RunBatchCommand(args, [](const std::string& destination) {
      return pt::make_host_printer("Captain sheets", destination);
    });
  }
  pt::ProgramInfo info;
  info.name = "ptsheet";
  info.version = "Version 1.1";
  info.help =
      "ptsheet prints captain sheets for a bowling league: the forms the two captains of a "
      "match fill in on the lane. Start it in the folder that holds the league's .LDA and "
      ".BDA files, press RETURN at the title screen and type the league's name. In the print "
      "menu choose the printer, a .CAP file or the screen with + and - or the arrow keys (or "
      "the digits 1-3) and "
      "RETURN, then name the teams and the lane and answer the three questions (Y or +, N "
      "or -; RETURN keeps the default). ESC backs out to the exit menu, which resumes, "
      "restarts with another league or ends the program. While sheets are written, F1 holds "
      "the output and F2 lets it go on. The printer is the CUPS default destination (PRINTER or "
      "LPDEST name another); with PT_PRINTER_DEVICE=/dev/usb/lp0 the sheets go straight to "
      "that device.\n\n"
      "The command-line forms make the sheets of many matches without the screens, and "
      "check a league's files:\n\n" +
      std::string(pt::sheet::kBatchUsage) +
      "\n--league takes the league's name (NAME.LDA and NAME.BDA of the current folder) or the "
      "path of its .LDA file, with the .BDA beside it. --schedule names a CSV file with one "
      "match a line: team 1, team 2, lane (an optional header line team1,team2,lane; lines "
      "starting with # and blank lines are skipped; quote a name that holds a comma). A second "
      "team that is empty or * gives one sheet; an empty lane prints ____; the second team plays "
      "on the next lane. --match 'TEAM1,TEAM2,LANE' gives one match and may be repeated. The "
      "options are the print menu's: --round-averages, --no-sort, --eject-page (the printer "
      "only). --output FILE.CAP writes the sheets of every match one after another, exactly as "
      "the print menu writes each; --output - writes that text to standard output; --output "
      "FILE.pdf writes a PDF; --output FILE.txt writes the same text in UTF-8 with LF line ends "
      "(for less, e-mail or lp); --printer prints them as one job on the default printer or on "
      "the destination named. Every match is checked before anything is written. Exit status: "
      "0 done, 1 a league, output or printer failure, 2 wrong arguments or a bad schedule "
      "(the message names the file and the line).\n\n"
      "--check-league reads a league's two files as the program reads them and lists "
      "every problem on standard output, each line naming the file, the line and the record "
      "(a short or long record, a number that is not one, a record past the count the first "
      "line gives, a team name the print menu cannot type, a bowler of no team of the "
      "league, an average above 300, UTF-8 text). Exit status: 0 the league is clean, 1 "
      "warnings only, 2 errors. The manual page and league-files.md (the package's "
      "documentation) describe both files.";
  info.make_printer = [] { return pt::make_host_printer("Captain sheets"); };
  std::string note_after_screen;
  const int status = pt::run_terminal_program(argc, argv, info, [&](pt::Console& con) {
    pt::sheet::RunSheetProgram(con, note_after_screen);
  });
  if (!note_after_screen.empty()) std::fprintf(stderr, "%s\n", note_after_screen.c_str());
  return status;
}
