// The settings a run of the command-line form works with: the league's own,
// with what the options give for this run in their place.
#pragma once

#include "sheet/cli/batch_args.h"
#include "sheet/core/league_settings.h"

namespace pt::sheet {

// The league's settings with the request's --handicap (or --no-handicap),
// --paper, --pages and --copies over them.
LeagueSettings EffectiveSettings(const LeagueSettings& file, const BatchRequest& request);

}  // namespace pt::sheet
