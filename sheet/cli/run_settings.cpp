/*
 * Lays the values a request gives over a copy of the league's settings.
 */
#include "sheet/cli/run_settings.h"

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

}  // namespace pt::sheet
