#include "sheet/cli/check_command.h"

#include "sheet/check/league_check.h"
#include "sheet/cli/league_files.h"
#include "toolkit/text/host_files.h"

namespace pt::sheet {

namespace {
constexpr const char* kOption = "--check-league";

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
  std::string league;
  if (args.size() == 2 && args[0] == kOption) league = args[1];
  if (args.size() == 1 && args[0].size() > std::string(kOption).size())
    league = args[0].substr(std::string(kOption).size() + 1);
  if (league.empty()) {
    std::fprintf(err,
                 "ptsheet: %s needs one league name or .LDA file\n"
                 "Usage: ptsheet --check-league NAME|PATH\n",
                 kOption);
    return 2;
  }
  return CheckLeagueNamed(league, out);
}

}  // namespace pt::sheet
