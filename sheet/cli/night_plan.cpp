#include "sheet/cli/night_plan.h"

#include <unordered_map>
#include <utility>
#include <variant>

#include "sheet/cli/league_files.h"
#include "sheet/cli/team_names.h"
#include "sheet/core/match_request.h"
#include "toolkit/text/error_codes.h"

namespace pt::sheet {

namespace {

// A second team "" or "*" is no team: the match has one sheet only.
bool LeftOut(const std::string& team) { return team.empty() || team == kNoTeam; }

// A team as typed that the league does not name, and why.
struct UnnamedTeam {
  std::string typed;
  std::string lacking;  // the character CP437 lacks; "" for no such team
};

// The match's teams by the league's own names, as far as they are found;
// those that are not stay as typed and are told back.
std::vector<UnnamedTeam> NameTeams(const TeamIndex& teams, ScheduledMatch& m) {
  std::vector<UnnamedTeam> unnamed;
  for (std::string* team : {&m.team1, &m.team2}) {
    if (team == &m.team2 && LeftOut(*team)) continue;
    NamedTeam named = FindNamedTeam(teams, *team);
    if (named.team)
      *team = std::move(*named.team);
    else
      unnamed.push_back({*team, std::move(named.lacking)});
  }
  return unnamed;
}

// Each record of the night in order, until take returns false: 0, or the
// failure code of a read of the schedule's copy.
int ForEachRecord(const NightPlan& plan, const std::function<bool(ScheduleRecord&&)>& take) {
  if (plan.schedule) {
    const int err = ForEachScheduleRecord(SourceOf(plan.copy), take);
    return err != 0 ? code_for_errno(err) : 0;
  }
  for (const std::string& text : plan.texts)
    if (!take(ParseMatch(text))) break;
  return 0;
}

NightMistake UnreadMistake(const std::string& schedule, int code, std::string note = "") {
  return {.kind = MistakeKind::Unread, .where = schedule, .what = std::move(note), .code = code};
}

std::string WhereOf(const NightPlan& plan, const ScheduledMatch& m) {
  return plan.schedule ? *plan.schedule + ":" + std::to_string(m.line)
                       : "--match " + Escaped(m.text);
}

std::string WhereOf(const NightPlan& plan, const ScheduleError& error) {
  return plan.schedule ? *plan.schedule + ":" + std::to_string(error.line) : "--match";
}

// Where the night's matches come from: the schedule's bytes (or why they
// cannot be read), or the --match texts.
NightPlan SourceOf(const BatchRequest& request) {
  NightPlan plan;
  if (!request.schedule) {
    plan.texts = request.matches;
    return plan;
  }
  plan.schedule = request.schedule;
  ScheduleCopy read = CopySchedule(*request.schedule);
  if (read.code != 0 || read.too_long)
    AddMistake(plan, UnreadMistake(*request.schedule, read.too_long ? 0 : read.code,
                                   std::move(read.note)));
  else
    plan.copy = std::move(read.fd);
  return plan;
}

// Where each team plays first; "" once its second match is told.
using FirstMatches = std::unordered_map<std::string, std::string>;

void NotePlays(NightPlan& plan, FirstMatches& first_match_of, const std::string& team,
               const ScheduledMatch& m) {
  const auto [first, is_new] = first_match_of.try_emplace(team);
  if (is_new) {
    first->second = WhereOf(plan, m);  // made only for a team's first match
  } else if (!first->second.empty()) {
    plan.warnings.push_back({WhereOf(plan, m), team, std::move(first->second)});
    first->second.clear();  // told once
  }
}

// A match whose teams the league lacks is a mistake, and takes no part in
// the warnings: who plays in it is in doubt.
void CheckMatch(NightPlan& plan, const TeamIndex& teams, FirstMatches& first_match_of,
                ScheduledMatch& m) {
  const std::vector<UnnamedTeam> unnamed = NameTeams(teams, m);
  for (const UnnamedTeam& team : unnamed)
    AddMistake(plan, {.kind = MistakeKind::UnknownTeam,
                      .where = WhereOf(plan, m),
                      .what = team.typed,
                      .lacking = team.lacking});
  if (!unnamed.empty()) return;
  NotePlays(plan, first_match_of, m.team1, m);
  if (!LeftOut(m.team2)) NotePlays(plan, first_match_of, m.team2, m);
}

}  // namespace

NightPlan PlanNight(const BatchRequest& request, const TeamIndex& teams) {
  NightPlan plan = SourceOf(request);
  if (!plan.mistakes.empty()) return plan;
  FirstMatches first_match_of;
  const int unread = ForEachRecord(plan, [&](ScheduleRecord&& record) {
    ++plan.records;
    if (auto* error = std::get_if<ScheduleError>(&record))
      AddMistake(plan, {.kind = MistakeKind::NoMatchLine,
                        .where = WhereOf(plan, *error),
                        .what = std::move(error->message)});
    else
      CheckMatch(plan, teams, first_match_of, std::get<ScheduledMatch>(record));
    return true;
  });
  plan.teams.reserve(first_match_of.size());
  for (const auto& played : first_match_of) plan.teams.push_back(played.first);
  if (unread != 0)
    AddMistake(plan, UnreadMistake(*plan.schedule, unread));
  else if (plan.schedule && plan.records == 0)
    AddMistake(plan, {.kind = MistakeKind::NoMatch, .where = *plan.schedule});
  return plan;
}

void AddMistake(NightPlan& plan, NightMistake mistake) {
  std::size_t& kept = plan.kept_of_kind[static_cast<std::size_t>(mistake.kind)];
  if (kept == kKeptMistakes) {
    ++plan.untold_mistakes;
    return;
  }
  ++kept;
  plan.mistakes.push_back(std::move(mistake));
}

const NightMistake* FirstMistake(const NightPlan& plan) {
  const NightMistake* first = nullptr;
  for (const NightMistake& mistake : plan.mistakes)
    if (first == nullptr || mistake.kind < first->kind) first = &mistake;
  return first;
}

void ForEachPlannedMatch(const NightPlan& plan, const TeamIndex& teams,
                         const std::function<bool(ScheduledMatch&&)>& take) {
  const int unread = ForEachRecord(plan, [&](ScheduleRecord&& record) {
    auto* m = std::get_if<ScheduledMatch>(&record);
    if (m == nullptr) return true;  // none in a night without mistakes
    NameTeams(teams, *m);
    return take(std::move(*m));
  });
  if (unread != 0) throw ScheduleUnread{UnreadMistake(*plan.schedule, unread)};
}

}  // namespace pt::sheet
