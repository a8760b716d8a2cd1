/*
 * Turns failure codes, load failures and a night's gathered mistakes and warnings into text, and
 * leaves the printing to the caller. NightMistakeLines asks MistakeText for each line it tells,
 * which goes on to CodeText for a failed read and to NoTeamText for a team not found. The league's
 * team names are in CP437, so they become UTF-8 before Escaped, which reads UTF-8, sees them.
 */
#include "sheet/cli/run_messages.h"

#include "sheet/cli/schedule.h"
#include "sheet/cli/team_names.h"
#include "sheet/core/league_records.h"
#include "toolkit/text/cp437.h"
#include "toolkit/text/error_codes.h"

namespace pt::sheet {

namespace {

// A team the league does not have, with the league's nearest names.
std::string NoTeamText(const NightMistake& mistake, const TeamIndex& teams,
                       const std::string& league_name) {
  std::string nearest;
  // Each name closes the quote of the one before it, and the last is closed after the loop: A and
  // B give ; did you mean "A" or "B"?
  for (const std::string& team : NearestTeams(teams, mistake.what))
    nearest += std::string(nearest.empty() ? "; did you mean \"" : "\" or \"") +
               Escaped(cp437_to_utf8(team));
  if (!nearest.empty()) nearest += "\"?";
  return "ptsheet: " + mistake.where + ": no team \"" + Escaped(mistake.what) + "\" in league " +
         league_name + nearest;
}

}  // namespace

std::string CodeText(int code, const std::string& note) {
  std::string message = error_message_for(code, Location::None);
  if (note.empty()) return message;
  // One mark between the message and its note: "UNAVAILABLE: why", not ".:".
  if (!message.empty() && message.back() == '.') message.pop_back();
  return message + ": " + note;
}

std::string LeagueFailureText(const LoadFailure& failure, const LeagueFiles& files,
                              const std::string& league) {
  // For a file that does not open, failure.file picks the name told, not the step.
  if (failure.where == LoadStep::LeagueOpen || failure.where == LoadStep::BowlerOpen)
    return "ptsheet: " +
           (failure.file == LeagueFile::Bowlers ? files.bowler_file : files.league_file) + ": " +
           error_message_for(failure.code, failure.where);
  return LoadFailureNote(failure, files.league_file, files.bowler_file, league);
}

std::string SettingsMistakeText(const SettingsError& error) {
  return "ptsheet: " + Escaped(SettingsErrorText(error));
}

std::string MistakeText(const NightMistake& mistake, const TeamIndex& teams,
                        const std::string& league_name) {
  switch (mistake.kind) {
    case MistakeKind::Unread:
      // PlanNight gives code 0 to a schedule that is too long, so there is no failure code to look
      // up.
      if (mistake.code == 0)
        return "ptsheet: " + mistake.where + ": the schedule is longer than 64 MiB";
      return "ptsheet: " + mistake.where + ": " + CodeText(mistake.code, mistake.what);
    case MistakeKind::NoMatchLine:
      // The schedule reader has already escaped the text it quotes here.
      return "ptsheet: " + mistake.where + ": " + mistake.what;
    case MistakeKind::NoMatch:
      return "ptsheet: " + mistake.where + ": no match in the schedule";
    case MistakeKind::UnknownTeam:
      // Nearest names are looked up only when no character is lacking.
      if (mistake.lacking.empty()) return NoTeamText(mistake, teams, league_name);
      return "ptsheet: " + mistake.where + ": the team \"" + Escaped(mistake.what) + "\" has \"" +
             Escaped(mistake.lacking) + "\", which the league's characters (CP437) lack";
  }
  return mistake.where;
}

std::string WarningText(const NightWarning& warning) {
  return "ptsheet: " + warning.where + ": warning: team \"" + Escaped(cp437_to_utf8(warning.team)) +
         "\" plays twice, also at " + warning.also_at;
}

std::vector<std::string> NightMistakeLines(const NightPlan& plan, const TeamIndex& teams,
                                           const std::string& league_name) {
  std::vector<std::string> lines;
  for (const NightMistake& mistake : plan.mistakes) {
    if (lines.size() == kToldMistakes) break;
    lines.push_back(MistakeText(mistake, teams, league_name));
  }
  // Counted before the closing line is added, as that would change lines.size(). With 100 mistakes
  // kept and 30 untold, 20 are told and 100 - 20 + 30 = 110 are more.
  const std::size_t more = plan.mistakes.size() - lines.size() + plan.untold_mistakes;
  if (more > 0)
    lines.push_back("ptsheet: " + std::to_string(more) +
                    (more == 1 ? " more mistake" : " more mistakes"));
  return lines;
}

}  // namespace pt::sheet
