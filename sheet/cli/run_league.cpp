#include "sheet/cli/run_league.h"

#include <utility>

#include "sheet/cli/league_files.h"
#include "sheet/cli/run_messages.h"

namespace pt::sheet {

RunLeague LoadRunLeague(const std::string& league, FileEncoding encoding) {
  const LeagueFiles files = FilesOf(league, encoding);
  LoadResult loaded = LoadLeague(files.source);
  if (!loaded.ok()) return {std::nullopt, {}, LeagueFailureText(loaded.failure, files, league)};
  TeamIndex teams(*loaded.league);
  return {std::move(loaded.league), std::move(teams), ""};
}

}  // namespace pt::sheet
