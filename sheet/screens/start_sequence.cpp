// The start of every league: the title screen, "PRESS RETURN TO START", the
// league name and the two reads. A league file that is not there sends the
// operator back to "PRESS RETURN TO START"; any other failed read ends, and
// so does a settings file (NAME.toml) that cannot be used.
#include "sheet/screens/start_sequence.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "sheet/core/league_load.h"
#include "sheet/core/league_records.h"
#include "sheet/core/league_settings.h"
#include "sheet/screens/name_completion.h"
#include "toolkit/dialogs/error_trap.h"
#include "toolkit/dialogs/prompt_box.h"
#include "toolkit/dialogs/reason_rows.h"
#include "toolkit/dialogs/startup.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/text_wrap.h"

namespace pt::sheet {

namespace {
constexpr TitleLines kTitle{"P i n T a l l y", "(Captain Sheet Maker)"};

// Where a league not found was looked for: the file, and the folder the
// program is in (its tail, when the row cannot hold all of it).
std::string LookedIn(const std::string& file) {
  constexpr std::size_t kWidest = 78;
  std::error_code error;
  const std::string folder = std::filesystem::current_path(error).string();
  const std::string lead = "no " + file + " in ";
  if (error) return "no " + file + " in this folder";
  if (lead.size() + folder.size() <= kWidest) return lead + folder;
  const std::size_t room = kWidest > lead.size() + 3 ? kWidest - lead.size() - 3 : 0;
  return lead + "..." + folder.substr(folder.size() - std::min(room, folder.size()));
}

// The leagues the operator could have meant, above the file looked for.
std::string NotFoundReason(const std::string& file) {
  const std::vector<std::string> leagues = TypableLeagues();
  const std::string here = leagues.empty()
                               ? "no league here (a league is NAME.LDA with its NAME.BDA)"
                               : list_that_fits("the leagues here: ", leagues, kReasonWidth);
  return here + "\n" + LookedIn(file);
}

// Where a failed load goes, after its message and why it failed were shown.
SheetState AfterFailedLoad(DialogState& tk, const LoadFailure& failure, const std::string& name) {
  const std::string file = name + (failure.file == LeagueFile::Bowlers ? ".BDA" : ".LDA");
  if (failure.shifted) {  // no step of the read failed: the sentence says what did
    ErrorPrompt(tk, failure.code, failure.where,
                DescribeLoadFailure(failure, name + ".LDA", name + ".BDA"));
    return SheetState::ProgramEnd;
  }
  if (failure.code != code::kFileNotFound) {
    ErrorPrompt(tk, failure.code, failure.where,
                LoadFailureReason(failure, name + ".LDA", name + ".BDA", name));
    return SheetState::ProgramEnd;
  }
  ErrorPrompt(tk, failure.code, failure.where, NotFoundReason(file));
  return SheetState::RetryPoint;
}
// The first average with a decimal comma, within the row's 78 columns:
// "DEMO.BDA LINE 3: AVERAGE 138,25 HAS A DECIMAL COMMA: WRITE 138.25".
std::string LoadWarningRow(const std::vector<CommaNumber>& averages, const std::string& file) {
  if (averages.empty()) return "";
  const CommaNumber& first = averages.front();
  std::string mended = first.text;
  mended[mended.find(',')] = '.';
  std::string row = file + " LINE " + std::to_string(first.line) + ": AVERAGE " + first.text +
                    " HAS A DECIMAL COMMA: WRITE " + mended;
  if (averages.size() > 1) row += " (" + std::to_string(averages.size() - 1) + " MORE)";
  return row;
}
}  // namespace

SheetState TitleStart(SheetProgram& p) {
  ResetScreen(p.Dialogs);
  TitleScreen(p.Dialogs, kTitle);
  return SheetState::RetryPoint;
}

SheetState LeaguePrompt(SheetProgram& p) {
  DialogState& tk = p.Dialogs;
  PressReturnToStart(tk);

  const FieldAnswer name =
      AskQuestion(tk, "FILENAME:", kLeagueNameLength, kLeagueNameMode, LeagueCompleter());
  if (name.FieldEscaped) return SheetState::ProgramEnd;
  p.LeagueName = name.FieldText;
  if (p.LeagueName.empty()) return SheetState::RetryPoint;

  ShowMessage(tk, "READING LEAGUE DATA");
  p.LoadedLeague = League{};  // a failed load is never used: no need to hold two leagues
  p.LoadedTeams = TeamIndex{};
  // The settings may say how the files' characters are read; a broken file
  // is told once the league has loaded, as a league file's faults come first.
  SettingsResult settings = LeagueSettingsFor(p.LeagueName + ".LDA");
  LoadResult loaded = LoadLeague(LeagueFilesNamed(p.LeagueName, EncodingOf(settings)),
                                 [&tk] { ShowMessage(tk, "READING BOWLER DATA"); });
  if (!loaded.ok()) {
    p.FailedLoadNote =
        LoadFailureNote(loaded.failure, p.LeagueName + ".LDA", p.LeagueName + ".BDA", p.LeagueName);
    return AfterFailedLoad(tk, loaded.failure, p.LeagueName);
  }
  // The settings stop the league as a broken item of its files does.
  if (const auto* error = std::get_if<SettingsError>(&settings)) {
    p.FailedLoadNote = SettingsFailureNote(*error, p.LeagueName);
    ErrorPrompt(tk, code::kInputPastEnd, LoadStep::SettingsRead,
                SettingsFailureReason(*error, p.LeagueName));
    return SheetState::ProgramEnd;
  }
  p.LoadedLeague = std::move(*loaded.league);
  p.LoadedTeams = TeamIndex(p.LoadedLeague);
  p.LeagueRules = std::get<LeagueSettings>(std::move(settings));
  p.FailedLoadNote.clear();
  p.LoadWarning = LoadWarningRow(loaded.comma_averages, p.LeagueName + ".BDA");
  return SheetState::MatchSetup;
}

}  // namespace pt::sheet
