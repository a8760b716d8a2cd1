/*
 * Both completers gather the names that fit the typed text and hand them to CompletionAmong;
 * leagues are read from the folder at each call, teams from an index held by reference.
 */
#include "sheet/screens/name_completion.h"

#include <algorithm>

#include "sheet/core/league_folder.h"
#include "toolkit/text/ascii_fold.h"
#include "toolkit/text/field_chars.h"

namespace pt::sheet {

namespace {
bool FieldTakes(const std::string& name) {
  const std::string& allowed = allowed_chars_for(kLeagueNameMode);
  // A name of exactly kLeagueNameLength characters still fits.
  return static_cast<int>(name.size()) <= kLeagueNameLength &&
         name.find_first_not_of(allowed) == std::string::npos;
}
}  // namespace

std::vector<std::string> TypableLeagues() {
  std::vector<std::string> leagues;
  for (const std::string& league : LeaguesIn(".")) {
    std::string name = ascii_upper(league);
    if (FieldTakes(name)) leagues.push_back(std::move(name));
  }
  // unique drops only adjacent equals, so the sort must come first: "Abc" and "ABC" both fold to
  // "ABC" and leave one entry.
  std::sort(leagues.begin(), leagues.end());
  leagues.erase(std::unique(leagues.begin(), leagues.end()), leagues.end());
  return leagues;
}

FieldCompleter LeagueCompleter() {
  return [](const std::string& typed) {
    std::vector<std::string> matches = TypableLeagues();
    // Compared as typed, without folding; an empty field keeps every league.
    std::erase_if(matches, [&typed](const std::string& name) { return !name.starts_with(typed); });
    return CompletionAmong(typed, std::move(matches));
  };
}

FieldCompleter TeamCompleter(const TeamIndex& teams) {
  return [&teams](const std::string& typed) {
    std::vector<std::string> matches;
    for (const std::size_t team : teams.beginning_with(typed, teams.size()))
      matches.emplace_back(teams.name(team));
    return CompletionAmong(typed, std::move(matches));
  };
}

}  // namespace pt::sheet
