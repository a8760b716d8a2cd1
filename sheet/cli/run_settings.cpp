#include "sheet/cli/run_settings.h"

#include <utility>

#include "sheet/cli/league_files.h"

namespace pt::sheet {

LeagueSettings EffectiveSettings(const LeagueSettings& file, const BatchRequest& request) {
  LeagueSettings effective = file;
  // The reset comes first, so a handicap given in the request wins over no_handicap.
  if (request.no_handicap) effective.handicap.reset();
  if (request.handicap) effective.handicap = request.handicap;
  if (request.paper) effective.paper = request.paper;
  if (request.pages) effective.pages = *request.pages;
  if (request.copies) effective.copies = *request.copies;
  return effective;
}

RunSettings RunSettingsOf(const BatchRequest& request) {
  // The settings may say how the files' characters are read, so they are
  // found by the league file's name as it is given.
  SettingsResult file = LeagueSettingsFor(FilesOf(request.league).league_file);
  RunSettings run{.encoding = EncodingOf(file), .effective = LeagueSettings{}};
  if (const auto* settings = std::get_if<LeagueSettings>(&file))
    run.effective = EffectiveSettings(*settings, request);
  else
    run.effective = std::get<SettingsError>(std::move(file));
  return run;
}

}  // namespace pt::sheet
