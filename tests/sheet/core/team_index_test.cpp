#include "sheet/core/team_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sheet/core/core_fixture.h"

namespace pt::sheet {
namespace {

using testing::ToCp437;

const std::vector<std::string> kTeams = {
    "ROLLING THUNDER",       // 0: longer than the field
    "Alley Cats",            // 1
    ToCp437("Les Étoiles"),  // 2
    "ACES",                  // 3
    "Aces",                  // 4: a twin of 3 but for the case
    "STRIKE FORCE ONE",      // 5
    "STRIKE FORCE ONES",     // 6: alike with 5 in the field
    "STRIKE FORCE TWO",      // 7
    ToCp437("fête"),         // 8: ê has no capital in CP437
};

TEST(TeamIndex, FindsANameExactlyElseWhateverTheCaseOfItsLetters) {
  const TeamIndex index(kTeams);
  const struct {
    std::string name;
    std::optional<std::size_t> team;
  } cases[] = {
      {"ACES", 3},
      {"Aces", 4},
      {"aces", 3},  // folded: the first of the twins
      {"ALLEY CATS", 1},
      {ToCp437("LES ÉTOILES"), 2},
      {ToCp437("les étoiles"), 2},
      {ToCp437("FêTE"), 8},
      {"ROLLING THUNDE", std::nullopt},  // a beginning is no name
      {"ALLEY CATS ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(index.find(c.name), c.team);
  }
}

// The print menu's field holds 14 characters: a longer name is chosen by
// those when it is the only team that begins with them.
TEST(TeamIndex, AFullFieldChoosesTheOneTeamThatBeginsWithIt) {
  const TeamIndex index(kTeams);
  const struct {
    std::string typed;
    std::optional<std::size_t> team;
  } cases[] = {
      {"ROLLING THUNDE", 0},
      {"rolling thunde", 0},
      {"STRIKE FORCE T", 7},
      {"STRIKE FORCE O", std::nullopt},  // ONE and ONES
      {"ROLLING THUND", std::nullopt},   // the field not full
      {"ALLEY CATS", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(index.find_typed(c.typed), c.team);
  }
}

TEST(TeamIndex, TellsTheTeamsBeginningWithATextInRecordOrder) {
  const TeamIndex index(kTeams);
  using Teams = std::vector<std::size_t>;
  EXPECT_EQ(index.beginning_with("strike force", 10), (Teams{5, 6, 7}));
  EXPECT_EQ(index.beginning_with("STRIKE", 2), (Teams{5, 6}));
  EXPECT_EQ(index.beginning_with("A", 10), (Teams{1, 3, 4}));
  EXPECT_EQ(index.beginning_with("ZZ", 10), Teams{});
  EXPECT_EQ(index.beginning_with("", 100).size(), kTeams.size());
}

TEST(TeamIndex, IsBuiltFromTheLeaguesTeamRecords) {
  const League league = testing::MakeLeague("", {"PIN PALS", "ALLEY CATS", "PIN PALS"}, {});
  const TeamIndex index(league);
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(index.name(1), "ALLEY CATS");
  EXPECT_EQ(index.find("pin pals"), 0u);
}

// A league of thousands: every name is found, each twin but for the case
// goes to the first of the two, and a name not in the league to none.
TEST(TeamIndex, FindsEveryTeamOfALargeLeague) {
  std::vector<std::string> names;
  for (int t = 0; t < 3000; ++t)
    names.push_back((t % 2 == 0 ? "TEAM " : "team ") + std::to_string(t / 2));
  const TeamIndex index(names);
  for (std::size_t t = 0; t < names.size(); ++t) {
    SCOPED_TRACE(names[t]);
    EXPECT_EQ(index.find_exact(names[t]), t);
    EXPECT_EQ(index.find(names[t]), t);
    EXPECT_EQ(index.find("Team " + std::to_string(t / 2)), t - t % 2);
  }
  EXPECT_EQ(index.find("TEAM 1500"), std::nullopt);
  EXPECT_EQ(index.find_exact("Team 7"), std::nullopt);
  EXPECT_EQ(
      index.beginning_with("team 149", 100),
      (std::vector<std::size_t>{298,  299,  2980, 2981, 2982, 2983, 2984, 2985, 2986, 2987, 2988,
                                2989, 2990, 2991, 2992, 2993, 2994, 2995, 2996, 2997, 2998, 2999}));
}

}  // namespace
}  // namespace pt::sheet
