#include "sheet/core/match_request.h"

#include <gtest/gtest.h>

namespace pt::sheet {
namespace {

// The settings give the request the league's rule, or take away one it
// had, and leave what the match itself says alone.
TEST(ApplySettings, TheLeaguesRuleAndNothingOfTheMatch) {
  MatchRequest match;
  match.team1 = "PIN PALS";
  match.team2 = "SPLIT DECISION";
  match.lane = "7";
  match.options.round_averages = true;
  match.date = "2027-01-07";
  const MatchRequest asked = match;

  LeagueSettings settings;
  settings.handicap = HandicapRule{.percent = 90, .basis = 220, .maximum = 60, .negative = true};
  settings.copies = 3;
  ApplySettings(settings, match);
  EXPECT_EQ(match.handicap, settings.handicap);
  EXPECT_EQ(match.team1, asked.team1);
  EXPECT_EQ(match.team2, asked.team2);
  EXPECT_EQ(match.lane, asked.lane);
  EXPECT_TRUE(match.options.round_averages);
  EXPECT_TRUE(match.options.sort_by_average);
  EXPECT_FALSE(match.options.eject_page);
  EXPECT_EQ(match.date, asked.date);

  ApplySettings(LeagueSettings{}, match);
  EXPECT_FALSE(match.handicap);
}

// The lineup and the games reach the request; without them the sheet is the
// standard one, a lineup without its strength none.
TEST(ApplySettings, TheLineupAndTheGames) {
  LeagueSettings settings;
  settings.lineup_bowlers = 5;
  settings.vacancy = 120;
  settings.substitutes = 1;
  settings.games = 4;
  MatchRequest match;
  ApplySettings(settings, match);
  EXPECT_EQ(match.lineup, (Lineup{5, 120, 1}));
  ASSERT_TRUE(match.layout);
  EXPECT_EQ(match.layout->columns().size(), 2u + 4u + 2u);
  EXPECT_EQ(match.layout, LayoutOfGames(4)) << "one layout for every match of a run";

  settings.lineup_bowlers.reset();
  settings.games = kStandardGames;
  ApplySettings(settings, match);
  EXPECT_FALSE(match.lineup);
  EXPECT_EQ(match.layout->columns().size(), StandardLayout().columns().size());
}

}  // namespace
}  // namespace pt::sheet
