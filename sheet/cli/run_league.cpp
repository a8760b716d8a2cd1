/*
 * Loads the league's files and hands back either the league with an index of its teams and its
 * escaped warnings, or no league and a failure message.
 */
#include "sheet/cli/run_league.h"

#include <utility>

#include "sheet/cli/league_files.h"
#include "sheet/cli/run_messages.h"
#include "sheet/cli/schedule.h"
#include "sheet/core/league_records.h"

namespace pt::sheet {

RunLeague LoadRunLeague(const std::string& league, FileEncoding encoding) {
  const LeagueFiles files = FilesOf(league, encoding);
  LoadResult loaded = LoadLeague(files.source);
  if (!loaded.ok()) return {std::nullopt, {}, LeagueFailureText(loaded.failure, files, league), {}};
  std::vector<std::string> warnings;
  for (const CommaNumber& average : loaded.comma_averages)
    warnings.push_back(Escaped(CommaAverageNote(average, files.bowler_file)));
  // Built before the return below, which moves the league out of loaded.
  TeamIndex teams(*loaded.league);
  return {std::move(loaded.league), std::move(teams), "", std::move(warnings)};
}

}  // namespace pt::sheet
