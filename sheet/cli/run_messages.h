// The words of the command-line form's messages about its input: the
// league that does not load, its settings file, a night's mistakes and
// warnings. Each is one line for standard error, without its line end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sheet/cli/league_files.h"
#include "sheet/cli/night_plan.h"
#include "sheet/core/league.h"
#include "sheet/core/league_load.h"
#include "sheet/core/league_settings.h"
#include "sheet/core/team_index.h"

namespace pt::sheet {

// A failure code's message and what it is about ("FILE NOT FOUND: TMPDIR
// /nope cannot ..."); the message alone without a note.
std::string CodeText(int code, const std::string& note);

// A file that cannot be opened, by its name; a bad record, which one and how
// to find every other. league: as the user named it.
std::string LeagueFailureText(const LoadFailure& failure, const LeagueFiles& files,
                              const std::string& league);

std::string SettingsMistakeText(const SettingsError& error);

// teams: the league's, the nearest of which a team it lacks names;
// league_name: as the user named it.
std::string MistakeText(const NightMistake& mistake, const TeamIndex& teams,
                        const std::string& league_name);

std::string WarningText(const NightWarning& warning);

// Of a night's mistakes, those told in one run; then one line of how many more.
inline constexpr std::size_t kToldMistakes = 20;

// Every line a night with mistakes tells, in the night's order: the first
// kToldMistakes, then "ptsheet: 12 more mistakes" when there are more.
std::vector<std::string> NightMistakeLines(const NightPlan& plan, const TeamIndex& teams,
                                           const std::string& league_name);

}  // namespace pt::sheet
