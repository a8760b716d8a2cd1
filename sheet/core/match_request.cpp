/*
 * Carries league settings into a match request and makes the lane texts of its two sheets.
 */
#include "sheet/core/match_request.h"

#include "toolkit/text/numbers.h"

namespace pt::sheet {

void ApplySettings(const LeagueSettings& settings, MatchRequest& match) {
  match.handicap = settings.handicap;
  match.lineup = LineupOf(settings);
  match.layout = LayoutOfGames(settings.games);
}

std::string FirstLane(std::string_view lane) {
  return lane.empty() ? std::string(kNoLane) : std::string(lane);
}

std::string SecondLane(std::string_view first_lane) {
  if (first_lane == kNoLane) return std::string(kNoLane);
  // number_text begins with a place for the sign, blank here, so " 8" is cut to "8".
  return number_text(text_number(first_lane) + 1).substr(1);
}

}  // namespace pt::sheet
