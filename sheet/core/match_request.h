// What one match's sheets are made from: the two teams, the lane, the three
// options of the print menu (which the command line gives too), the
// handicap rule, the lineup, the night's date and week.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sheet/core/league_settings.h"
#include "sheet/core/sheet_layout.h"

namespace pt::sheet {

// A team entry that gets no sheet (the second team left empty).
inline constexpr std::string_view kNoTeam = "*";
// The lane text of a sheet when no lane was given.
inline constexpr std::string_view kNoLane = "____";

// The print menu's three questions, and the command line's three options.
struct MatchOptions {
  bool round_averages = false;
  bool sort_by_average = true;
  bool eject_page = false;  // only a printer ever ejects
};

struct MatchRequest {
  std::string team1;
  std::string team2{kNoTeam};
  std::string lane;  // as typed; empty: no lane
  MatchOptions options;
  // The league's settings' rule, or on the command line the one --handicap
  // and --no-handicap set over it: each bowler's handicap is worked out and
  // the rule is named on the lane lines. None: the HCAP cells are left empty.
  std::optional<HandicapRule> handicap;
  // The night's date, at most kLongestDate characters, on both sheets; "":
  // the date field's underscores, on the first sheet only.
  std::string date;
  // The night's number in the league's season, 1 to kMostWeek, on both
  // sheets; none: no week.
  std::optional<int> week;
  // The league's playing strength: vacancy and substitute rows after the
  // bowlers, and the team handicap worked out. None: the bowlers alone.
  std::optional<Lineup> lineup;
  // The sheet's columns and rows; none: StandardLayout().
  std::shared_ptr<const SheetLayout> layout;
};

inline constexpr std::size_t kLongestDate = 10;
inline constexpr int kMostWeek = 99;

// The league's settings that a match's sheets take (the handicap rule, the
// lineup and the number of games), the one place where settings reach a
// request: the screens and the command line both apply them so.
void ApplySettings(const LeagueSettings& settings, MatchRequest& match);

// The lane text of the first sheet: the lane as given, or "____".
std::string FirstLane(std::string_view lane);
// The second team plays on the next lane: "7" and "07" give "8", "99" gives
// "100"; no lane stays no lane.
std::string SecondLane(std::string_view first_lane);

}  // namespace pt::sheet
