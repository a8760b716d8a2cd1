// The settings a run of the command-line form works with: the league's own,
// with what the options give for this run in their place.
#pragma once

#include <variant>

#include "sheet/cli/batch_args.h"
#include "sheet/core/league_settings.h"

namespace pt::sheet {

// The league's settings with the request's --handicap (or --no-handicap),
// --paper, --pages and --copies over them.
LeagueSettings EffectiveSettings(const LeagueSettings& file, const BatchRequest& request);

// A run's settings: how the league's files are read, and the settings the
// run works with, or what is wrong with the league's settings file (told
// once the league has loaded, as a league file's faults come first).
struct RunSettings {
  FileEncoding encoding = FileEncoding::Detect;
  std::variant<LeagueSettings, SettingsError> effective;
};

// The league's settings file, read, with the request's options over it.
RunSettings RunSettingsOf(const BatchRequest& request);

}  // namespace pt::sheet
