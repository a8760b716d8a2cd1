// A night checked before anything is written: every match read, from the
// schedule or the --match texts, its teams named as the league names them,
// and every mistake and warning gathered in the night's order, each with
// where it is. The plan keeps the schedule's copy (see CopySchedule), not
// its matches: they are read again, one at a time, as the sheets are written.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sheet/cli/batch_args.h"
#include "sheet/cli/schedule.h"
#include "sheet/core/team_index.h"

namespace pt::sheet {

// What is wrong with a night, in the order the kinds are told: a schedule
// that cannot be read comes before a line that is no match, anywhere, which
// comes before a team the league lacks.
enum class MistakeKind {
  Unread,       // the schedule cannot be read, or is longer than the bound
  NoMatchLine,  // a schedule's line or a --match text that is no match
  NoMatch,      // a schedule without a match
  UnknownTeam,  // a team the league does not have, or cannot be typed in (the last kind)
};

struct NightMistake {
  MistakeKind kind = MistakeKind::Unread;
  // "W.csv:2" or "--match TEXT"; the schedule's name for Unread and
  // NoMatch; "--match" for a text that is no match (its message quotes it).
  std::string where{};
  // NoMatchLine: the reader's message; UnknownTeam: the team as typed;
  // Unread: the temporary folder that cannot take the copy, or "".
  std::string what{};
  std::string lacking{};  // UnknownTeam: the character CP437 lacks; "" for no such team
  int code = 0;           // Unread: the failure code; 0 for a schedule over the bound
};

// A team that plays a second match in the night, most likely a typing slip:
// told once a team, at its second match.
struct NightWarning {
  std::string where;    // of the second match
  std::string team;     // the league's name, in CP437
  std::string also_at;  // where it plays first
};

// Of each kind, the mistakes kept; the rest are only counted, so that a
// schedule whose every line is wrong holds no more than these.
inline constexpr std::size_t kKeptMistakes = 100;

struct NightPlan {
  std::optional<std::string> schedule;        // its name, as messages give it
  std::shared_ptr<const int> copy;            // the schedule's, read by each pass
  std::vector<std::string> texts;             // or the --match texts, in order
  std::size_t records = 0;                    // the matches and the wrong lines
  std::vector<NightMistake> mistakes;         // in the night's order, kKeptMistakes of a kind
  std::size_t untold_mistakes = 0;            // those past kKeptMistakes of their kind
  std::array<std::size_t, 4> kept_of_kind{};  // by MistakeKind
  std::vector<NightWarning> warnings;         // in the night's order
  std::vector<std::string> teams;             // the league's names of those that play, once each
};

// Reads the night the request gives and checks it against the league's teams.
NightPlan PlanNight(const BatchRequest& request, const TeamIndex& teams);

// Adds the mistake, or counts it when its kind has kKeptMistakes already.
void AddMistake(NightPlan& plan, NightMistake mistake);

// The mistake to tell first: the first of the kind told first; none for a
// night without mistakes.
const NightMistake* FirstMistake(const NightPlan& plan);

// A schedule's copy that fails to be read again as the sheets are written:
// the run ends without them (the output keeps what it held).
struct ScheduleUnread {
  NightMistake mistake;  // MistakeKind::Unread
};

// Each match of a night without mistakes to take, in order, its teams named
// as the league names them, until take returns false; throws ScheduleUnread.
void ForEachPlannedMatch(const NightPlan& plan, const TeamIndex& teams,
                         const std::function<bool(ScheduledMatch&&)>& take);

}  // namespace pt::sheet
