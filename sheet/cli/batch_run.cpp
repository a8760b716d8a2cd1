#include "sheet/cli/batch_run.h"

#include <functional>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "sheet/cli/command_forms.h"
#include "sheet/cli/night_output.h"
#include "sheet/cli/night_plan.h"
#include "sheet/cli/run_league.h"
#include "sheet/cli/run_messages.h"
#include "sheet/cli/run_settings.h"
#include "sheet/core/league_settings.h"
#include "sheet/core/match_request.h"

namespace pt::sheet {

namespace {

// A match of the schedule as the print menu would be asked for it, with the
// run's handicap rule; --date and --week are the user's word for every match
// of the run, over the schedule's.
MatchRequest RunOf(const ScheduledMatch& m, const BatchRequest& request,
                   const LeagueSettings& effective) {
  MatchRequest match;
  match.team1 = m.team1;
  match.team2 = m.team2.empty() ? std::string(kNoTeam) : m.team2;
  match.lane = m.lane;
  match.options = request.options;
  ApplySettings(effective, match);
  match.date = request.date.value_or(m.date);
  match.week = request.week ? request.week : m.week;
  return match;
}

NightOutput OutputOf(const BatchRequest& request, const LeagueSettings& effective) {
  return {.output = request.output,
          .file_form = request.file_form,
          .path = request.output_path,
          .destination = request.destination,
          .eject_page = request.options.eject_page,
          .pages = effective.pages,
          .paper = effective.paper.value_or(""),
          .copies = effective.copies};
}

// The run's stages, each a value handed to the next: its settings, the
// league, the night checked whole, and then the writing.
int Run(const BatchRequest& request, std::FILE* out, std::FILE* err,
        const BatchPrinterMaker& make_printer) {
  const RunSettings settings = RunSettingsOf(request);
  const RunLeague loaded = LoadRunLeague(request.league, settings.encoding);
  if (!loaded.league) {
    std::fprintf(err, "%s\n", loaded.failure.c_str());
    return kBatchFailed;
  }
  for (const std::string& warning : loaded.warnings) std::fprintf(err, "%s\n", warning.c_str());
  const League& league = *loaded.league;
  if (const auto* error = std::get_if<SettingsError>(&settings.effective)) {
    std::fprintf(err, "%s\n", SettingsMistakeText(*error).c_str());
    return kBatchBadInput;
  }
  const LeagueSettings& effective = std::get<LeagueSettings>(settings.effective);

  const NightPlan plan = PlanNight(request, loaded.teams);
  if (!plan.mistakes.empty()) {
    for (const std::string& line : NightMistakeLines(plan, loaded.teams, request.league))
      std::fprintf(err, "%s\n", line.c_str());
    // A temporary folder that cannot take the copy is the host's failure, as
    // it is for an output, not the schedule's.
    const NightMistake& first = *FirstMistake(plan);
    return first.kind == MistakeKind::Unread && !first.what.empty() ? kBatchFailed : kBatchBadInput;
  }
  for (const NightWarning& warning : plan.warnings)
    std::fprintf(err, "%s\n", WarningText(warning).c_str());

  const TeamRowIndex index(league, plan.teams);
  const NightRuns runs = [&](const std::function<bool(const MatchRequest&)>& take) {
    ForEachPlannedMatch(plan, loaded.teams,
                        [&](ScheduledMatch&& m) { return take(RunOf(m, request, effective)); });
  };
  return WriteNight(league, runs, OutputOf(request, effective), out, err, make_printer, &index);
}

}  // namespace

int RunBatch(const BatchRequest& request, std::FILE* out, std::FILE* err,
             const BatchPrinterMaker& make_printer) {
  try {
    return Run(request, out, err, make_printer);
  } catch (const ScheduleUnread& unread) {
    // Its sheets stop where the copy did: the output keeps what it held.
    std::fprintf(err, "%s\n", MistakeText(unread.mistake, TeamIndex(), request.league).c_str());
    return kBatchFailed;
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
