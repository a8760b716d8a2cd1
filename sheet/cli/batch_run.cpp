#include "sheet/cli/batch_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sheet/cli/command_forms.h"
#include "sheet/cli/league_files.h"
#include "sheet/cli/night_output.h"
#include "sheet/cli/run_settings.h"
#include "sheet/cli/schedule.h"
#include "sheet/cli/team_names.h"
#include "sheet/core/league_load.h"
#include "sheet/core/league_records.h"
#include "sheet/core/league_settings.h"
#include "toolkit/text/cp437.h"
#include "toolkit/text/error_codes.h"

namespace pt::sheet {

namespace {

std::string Message(int code, Location where) { return error_message_for(code, where); }

// A match of the schedule as the print menu would be asked for it, with the
// run's handicap rule; --date is the user's word for every match of the run,
// over the schedule's.
MatchRequest RunOf(const ScheduledMatch& m, const BatchRequest& request,
                   const LeagueSettings& effective) {
  MatchRequest match;
  match.team1 = m.team1;
  match.team2 = m.team2.empty() ? std::string(kNoTeam) : m.team2;
  match.lane = m.lane;
  match.options = request.options;
  ApplySettings(effective, match);
  match.date = request.date.value_or(m.date);
  return match;
}

int Run(const BatchRequest& request, std::FILE* out, std::FILE* err,
        const BatchPrinterMaker& make_printer) {
  // The league's own settings, which the options override for this run; they
  // may say how the files' characters are read. A broken settings file is
  // told once the league has loaded, as a league file's faults come first.
  const SettingsResult settings = LeagueSettingsFor(FilesOf(request.league).league_file);
  const LeagueFiles files = FilesOf(request.league, EncodingOf(settings));
  LoadResult loaded = LoadLeague(files.source);
  if (!loaded.ok()) {
    const LoadFailure& failure = loaded.failure;
    if (failure.where == LoadStep::LeagueOpen || failure.where == LoadStep::BowlerOpen) {
      std::fprintf(
          err, "ptsheet: %s: %s\n",
          (failure.file == LeagueFile::Bowlers ? files.bowler_file : files.league_file).c_str(),
          Message(failure.code, failure.where).c_str());
    } else {  // a bad record: which one, and how to find every other
      std::fprintf(
          err, "%s\n",
          LoadFailureNote(failure, files.league_file, files.bowler_file, request.league).c_str());
    }
    return kBatchFailed;
  }
  const League& league = *loaded.league;
  if (const auto* error = std::get_if<SettingsError>(&settings)) {
    std::fprintf(err, "ptsheet: %s\n", Escaped(SettingsErrorText(*error)).c_str());
    return kBatchBadInput;
  }
  const LeagueSettings effective = EffectiveSettings(std::get<LeagueSettings>(settings), request);

  // Every match read and checked before anything is written. A schedule is
  // read again as its sheets are written, so that no match is kept.
  std::string bytes;                  // the schedule's
  std::vector<ScheduledMatch> given;  // or the matches of --match
  if (request.schedule) {
    ScheduleBytes read = ReadSchedule(*request.schedule);
    if (read.code != 0 || read.too_long) {
      std::fprintf(err, "ptsheet: %s: %s\n", request.schedule->c_str(),
                   read.too_long ? "the schedule is longer than 64 MiB"
                                 : Message(read.code, Location::None).c_str());
      return kBatchBadInput;
    }
    bytes = std::move(read.bytes);
  } else {
    for (const std::string& text : request.matches) {
      ParsedSchedule parsed = ParseMatch(text);
      if (auto* error = std::get_if<ScheduleError>(&parsed)) {
        std::fprintf(err, "--match: %s\n", error->message.c_str());
        return kBatchBadInput;
      }
      given.push_back(std::move(std::get<std::vector<ScheduledMatch>>(parsed).front()));
    }
  }
  // The teams of a match by the league's own names, as far as they are
  // found; the first that is not, as typed, with why.
  struct Unnamed {
    std::string typed;
    NamedTeam named;
  };
  const auto name_teams = [&](ScheduledMatch& m) -> std::optional<Unnamed> {
    std::optional<Unnamed> unnamed;
    for (std::string* team : {&m.team1, &m.team2}) {
      if (team == &m.team2 && (team->empty() || *team == kNoTeam)) continue;
      NamedTeam named = FindNamedTeam(league, *team);
      if (named.team)
        *team = std::move(*named.team);
      else if (!unnamed)
        unnamed = Unnamed{*team, std::move(named)};
    }
    return unnamed;
  };
  // Each match in order to take, its teams named as the league names them,
  // until take returns false.
  std::optional<Unnamed> unnamed;  // of the last match taken
  const auto each_match =
      [&](const std::function<bool(ScheduledMatch &&)>& take) -> std::optional<ScheduleError> {
    const auto named_take = [&](ScheduledMatch&& m) {
      unnamed = name_teams(m);
      return take(std::move(m));
    };
    if (request.schedule) return ForEachScheduledMatch(bytes, named_take);
    for (ScheduledMatch m : given)
      if (!named_take(std::move(m))) break;
    return std::nullopt;
  };
  // A mistake anywhere in the schedule is told before a team the league lacks.
  std::size_t count = 0;
  std::optional<ScheduledMatch> stranger;  // the first match with such a team
  Unnamed stranger_team;
  // Where each team plays first, and each team's second match: a team twice
  // in one night is most likely a typing slip, told once a team.
  std::unordered_map<std::string, std::string> first_match_of;
  std::vector<std::string> played_again;  // the warnings
  const auto where = [&](const ScheduledMatch& m) {
    return request.schedule ? *request.schedule + ":" + std::to_string(m.line)
                            : "--match " + Escaped(m.text);
  };
  if (const std::optional<ScheduleError> error = each_match([&](ScheduledMatch&& m) {
        ++count;
        if (unnamed && !stranger) {
          stranger_team = std::move(*unnamed);
          stranger = std::move(m);
          return true;
        }
        for (const std::string* team : {&m.team1, &m.team2}) {
          if (team == &m.team2 && (team->empty() || *team == kNoTeam)) continue;
          const auto [first, is_new] = first_match_of.try_emplace(*team);
          if (is_new) {
            first->second = where(m);  // made only for a team's first match
          } else if (!first->second.empty()) {
            played_again.push_back(where(m) + ": warning: team \"" + Escaped(cp437_to_utf8(*team)) +
                                   "\" plays twice, also at " + first->second);
            first->second.clear();  // told once
          }
        }
        return true;
      })) {
    std::fprintf(err, "%s:%d: %s\n", request.schedule->c_str(), error->line,
                 error->message.c_str());
    return kBatchBadInput;
  }
  if (count == 0) {
    std::fprintf(err, "%s: no match in the schedule\n", request.schedule->c_str());
    return kBatchBadInput;
  }
  if (stranger) {
    const std::string place = where(*stranger);
    const std::string typed = Escaped(stranger_team.typed);
    if (!stranger_team.named.lacking.empty()) {
      std::fprintf(err,
                   "%s: the team \"%s\" has \"%s\", which the league's characters (CP437) "
                   "lack\n",
                   place.c_str(), typed.c_str(), Escaped(stranger_team.named.lacking).c_str());
      return kBatchBadInput;
    }
    std::string nearest;
    for (const std::string& team : NearestTeams(league, stranger_team.typed))
      nearest += std::string(nearest.empty() ? "; did you mean \"" : "\" or \"") +
                 Escaped(cp437_to_utf8(team));
    if (!nearest.empty()) nearest += "\"?";
    std::fprintf(err, "%s: no team \"%s\" in league %s%s\n", place.c_str(), typed.c_str(),
                 request.league.c_str(), nearest.c_str());
    return kBatchBadInput;
  }
  for (const std::string& warning : played_again) std::fprintf(err, "%s\n", warning.c_str());

  const TeamRowIndex index(league);
  const NightRuns runs = [&](const std::function<bool(const MatchRequest&)>& take) {
    each_match([&](ScheduledMatch&& m) { return take(RunOf(m, request, effective)); });
  };
  const NightOutput output{.output = request.output,
                           .file_form = request.file_form,
                           .path = request.output_path,
                           .destination = request.destination,
                           .eject_page = request.options.eject_page,
                           .pages = effective.pages,
                           .paper = effective.paper.value_or(""),
                           .copies = effective.copies};
  return WriteNight(league, runs, output, out, err, make_printer, &index);
}

}  // namespace

int RunBatch(const BatchRequest& request, std::FILE* out, std::FILE* err,
             const BatchPrinterMaker& make_printer) {
  try {
    return Run(request, out, err, make_printer);
  } catch (const std::bad_alloc&) {
    // Whatever was being written is gone again: a file keeps what it held.
    std::fprintf(err, "ptsheet: out of memory\n");
    return kBatchFailed;
  }
}

int RunBatchCommand(const std::vector<std::string>& args, const BatchPrinterMaker& make_printer) {
  auto parsed = ParseBatchArgs(args);
  if (auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(stderr, "ptsheet: %s\nUsage: ptsheet [--help | --version]\n%s",
                 error->message.c_str(), CommandLineUsage().c_str());
    return kBatchBadInput;
  }
  return RunBatch(std::get<BatchRequest>(parsed), stdout, stderr, make_printer);
}

}  // namespace pt::sheet
