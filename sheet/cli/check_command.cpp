/*
 * Runs the league check from argument to exit status. A one-option table fills a CheckRequest; its
 * league becomes two file names, each opened once and kept open while the check reads it. The
 * settings are loaded before the files' text is read, since they can decide its encoding. Findings
 * and a summary go to out, troubles with the run itself to err, and the exit status comes from the
 * check unless the report could not be made or delivered.
 */
#include "sheet/cli/check_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "sheet/check/league_check.h"
#include "sheet/cli/league_files.h"
#include "sheet/core/league_settings.h"
#include "toolkit/text/byte_stream.h"
#include "toolkit/text/host_files.h"

namespace pt::sheet {

namespace {
constexpr std::string_view kOption = "--check-league";
constexpr int kReportLost = 2;  // as for a league with errors: no report to trust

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
                            "menu cannot type or choose, a league name longer than its prompt "
                            "takes, a bowler of no team of the league, an average "
                            "above 300, a title longer than a sheet's line, a UTF-8 file and "
                            "each character in it that CP437 lacks), and how each file is read. "
                            "The league's settings file (NAME.toml), where there is one, is "
                            "checked with them, and the handicap rule it gives is named.",
                    .apply = [](CheckRequest& r,
                                const std::string& league) -> std::optional<UsageError> {
                      // An empty league means none was given yet, so giving the option twice is a
                      // usage error rather than the last one winning.
                      if (!r.league.empty()) return UsageError{"one league only"};
                      r.league = league;
                      return std::nullopt;
                    }}}}},
      .help_end =
          "Exit status: 0 the league is clean, 1 warnings only, 2 errors or a report that "
          "cannot be written. The manual "
          "page and league-files.md (the package's documentation) describe both files.",
  };
}

// A league file open for the check's passes over it, closed with the check.
class OpenFile {
 public:
  // A file that cannot be opened does not stop the check: open_code keeps the reason, bytes and
  // size stay as they were, and the check is still handed the record.
  OpenFile(const std::string& name, bool looked_up) {
    file_.name = name;
    if (looked_up)
      if (auto found = find_entry(".", name)) file_.name = *found;  // "demo" finds DEMO.LDA
    const int fd = looked_up ? open_for_input(name, file_.open_code)
                             : open_regular_for_input(name, file_.open_code);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) == 0) file_.size = static_cast<std::size_t>(st.st_size);
    // Each pass reads from the start with an offset of its own.
    file_.bytes = stream_of_descriptor(std::shared_ptr<int>(new int(fd), [](int* p) {
      ::close(*p);
      // The descriptor's number lives on the heap so that the shared pointer can own it: the last
      // holder to go closes the file and then frees the number.
      delete p;
    }));
  }
  // The reference points into this object, so the OpenFile must outlive whatever reads through it.
  const CheckedFile& checked() const { return file_; }

 private:
  CheckedFile file_;
};
}  // namespace

const CommandTable<CheckRequest>& CheckCommand() {
  // Built at the first call and kept to the program's end, so references to the table and its
  // options stay good.
  static const CommandTable<CheckRequest> table = MakeCheckCommand();
  return table;
}

bool IsCheckCommand(const std::vector<std::string>& args) {
  // Only the first argument counts, and the "=" keeps longer names out: --check-league and
  // --check-league=DEMO match, --check-leagues does not.
  return !args.empty() && (args[0] == kOption || args[0].rfind(std::string(kOption) + "=", 0) == 0);
}

int CheckLeagueNamed(const std::string& league, std::FILE* out, std::FILE* err) {
  // Just the names and looked_up are used here; the encoding goes to CheckLeague directly, once
  // the settings are known.
  const LeagueFiles files = FilesOf(league);
  const OpenFile lda(files.league_file, files.looked_up);
  const OpenFile bda(files.bowler_file, files.looked_up);
  LeagueCheck check;
  try {
    // The settings may say how the files' characters are read.
    const SettingsResult settings = LeagueSettingsFor(files.league_file);
    check = CheckLeague(lda.checked(), bda.checked(), EncodingOf(settings));
    // This must follow CheckLeague, whose result replaces check whole: anything put there earlier
    // would be lost.
    CheckSettings(settings, check);
  } catch (const std::bad_alloc&) {  // the league's load did not fit in memory
    // Nothing has been written to out yet, so no half report is left behind.
    std::fprintf(err, "ptsheet: the league %s does not fit in memory: not checked\n",
                 league.c_str());
    return kReportLost;
  }
  for (const Finding& finding : check.findings)
    std::fprintf(out, "%s\n", FindingLine(finding).c_str());
  std::fprintf(out, "%s\n", SummaryLine(check, league).c_str());
  // A report that did not reach its reader is no clean bill.
  if (std::fflush(out) != 0 || std::ferror(out)) {
    // Taken before fprintf can change it. An earlier write may have failed while this flush
    // succeeds, leaving errno 0; EIO then gives the message a reason.
    const int error = errno;
    std::fprintf(err, "ptsheet: the report of the check cannot be written: %s\n",
                 std::strerror(error != 0 ? error : EIO));
    return kReportLost;
  }
  return check.exit_status();
}

int RunCheckCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  // Whatever is wrong, the one thing the command takes is what it asks for.
  CheckRequest request;
  if (ParseOptions(CheckCommand(), args, request) || request.league.empty()) {
    // The parser's own message is dropped for one built from the table, which must therefore keep
    // its option first: "ptsheet: --check-league needs one league name or .LDA file".
    const Option<CheckRequest>& option = CheckCommand().groups.front().options.front();
    std::fprintf(err, "ptsheet: %s needs %s\n%s", std::string(option.name).c_str(),
                 std::string(option.needs).c_str(),
                 UsageLine(UsageLinesOf("ptsheet", CheckCommand())).c_str());
    return 2;
  }
  return CheckLeagueNamed(request.league, out, err);
}

}  // namespace pt::sheet
