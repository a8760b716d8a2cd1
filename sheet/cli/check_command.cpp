#include "sheet/cli/check_command.h"

#include "sheet/check/league_check.h"
#include "sheet/cli/league_files.h"
#include "toolkit/text/host_files.h"

namespace pt::sheet {

namespace {
constexpr std::string_view kOption = "--check-league";

CommandTable<CheckRequest> MakeCheckCommand() {
  return {
      .groups = {{Choice::Needed,
                  {{.name = kOption,
                    .value = OptionValue::Needed,
                    .shown = {"NAME|PATH"},
                    .needs = "one league name or .LDA file",
                    .help = "reads a league's two files as the program reads them and lists every "
                            "problem on standard output, each line naming the file, the line and "
                            "the record (a short or long record, a number that is not one, a "
                            "record past the count the first line gives, a team name the print "
                            "menu cannot type, a bowler of no team of the league, an average "
                            "above 300, UTF-8 text).",
                    .apply = [](CheckRequest& r,
                                const std::string& league) -> std::optional<UsageError> {
                      if (!r.league.empty()) return UsageError{"one league only"};
                      r.league = league;
                      return std::nullopt;
                    }}}}},
      .help_end =
          "Exit status: 0 the league is clean, 1 warnings only, 2 errors. The manual "
          "page and league-files.md (the package's documentation) describe both files.",
  };
}

// The file's bytes, or why there are none. A file looked up is named as it
// is found ("demo" finds DEMO.LDA).
CheckedFile Read(const std::string& name, bool looked_up, std::string& bytes) {
  std::string shown = name;
  if (looked_up)
    if (auto found = find_entry(".", name)) shown = *found;
  CheckedFile file{shown, nullptr, ReadWhole(name, looked_up, bytes)};
  if (file.open_code == 0) file.bytes = &bytes;
  return file;
}
}  // namespace

const CommandTable<CheckRequest>& CheckCommand() {
  static const CommandTable<CheckRequest> table = MakeCheckCommand();
  return table;
}

bool IsCheckCommand(const std::vector<std::string>& args) {
  return !args.empty() && (args[0] == kOption || args[0].rfind(std::string(kOption) + "=", 0) == 0);
}

int CheckLeagueNamed(const std::string& league, std::FILE* out) {
  const LeagueFiles files = FilesOf(league);
  std::string league_bytes, bowler_bytes;
  const CheckedFile lda = Read(files.league_file, files.looked_up, league_bytes);
  const CheckedFile bda = Read(files.bowler_file, files.looked_up, bowler_bytes);
  const LeagueCheck check = CheckLeague(lda, bda);
  for (const Finding& finding : check.findings)
    std::fprintf(out, "%s\n", FindingLine(finding).c_str());
  std::fprintf(out, "%s\n", SummaryLine(check, league).c_str());
  return check.exit_status();
}

int RunCheckCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  // Whatever is wrong, the one thing the command takes is what it asks for.
  CheckRequest request;
  if (ParseOptions(CheckCommand(), args, request) || request.league.empty()) {
    const Option<CheckRequest>& option = CheckCommand().groups.front().options.front();
    std::fprintf(err, "ptsheet: %s needs %s\n%s", std::string(option.name).c_str(),
                 std::string(option.needs).c_str(),
                 UsageLine(UsageLinesOf("ptsheet", CheckCommand())).c_str());
    return 2;
  }
  return CheckLeagueNamed(request.league, out);
}

}  // namespace pt::sheet
