// The night checked whole on the demo league: every mistake and warning of
// a schedule or of the --match texts is in the plan, in order, with where it
// is; the one told first keeps its precedence; the matches are read again,
// their teams named, as the sheets are written.
#include "sheet/cli/night_plan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sheet/cli/league_files.h"
#include "sheet/cli/run_messages.h"
#include "sheet/sheet_fixture.h"

namespace pt::sheet {
namespace {

using testing::TempDir;
using testing::WriteFile;

// The demo league's teams, as a run finds them.
TeamIndex Demo() {
  LoadResult loaded = LoadLeague(FilesOf(std::string(PT_DEMO_DIR) + "/DEMO.LDA").source);
  EXPECT_TRUE(loaded.ok());
  return TeamIndex(*loaded.league);
}

BatchRequest ScheduleRequest(const std::string& path) {
  BatchRequest request;
  request.league = "DEMO";
  request.schedule = path;
  return request;
}

BatchRequest MatchRequestOf(const std::vector<std::string>& texts) {
  BatchRequest request;
  request.league = "DEMO";
  request.matches = texts;
  return request;
}

// "where|what|lacking" for each mistake, in the plan's order.
std::vector<std::string> Mistakes(const NightPlan& plan) {
  std::vector<std::string> all;
  for (const NightMistake& m : plan.mistakes)
    all.push_back(m.where + "|" + m.what + "|" + m.lacking);
  return all;
}

std::string FirstTold(const NightPlan& plan, const TeamIndex& league) {
  const NightMistake* first = FirstMistake(plan);
  return first ? MistakeText(*first, league, "DEMO") : "";
}

TEST(NightPlan, HoldsEveryMistakeInOrderAndTellsTheFirstByItsKind) {
  TempDir dir;
  const TeamIndex league = Demo();
  WriteFile("W.csv",
            "team1,team2,lane\n"
            "NO SUCH TEAM,PIN PALS,1\n"
            "PIN PALS,,A\n"
            "GHOSTS,SPECTRES,3\n"
            "C\xC3\x94T\xC3\x89,,5\n"
            "\"PIN PALS\"X,,7\n"
            "ALLEY CATS,,9\n");
  const NightPlan plan = PlanNight(ScheduleRequest("W.csv"), league);
  EXPECT_EQ(Mistakes(plan), (std::vector<std::string>{
                                "W.csv:2|NO SUCH TEAM|",
                                "W.csv:3|the lane \"A\" is not up to two digits: PIN PALS,,A|",
                                "W.csv:4|GHOSTS|",
                                "W.csv:4|SPECTRES|",
                                "W.csv:5|C\xC3\x94T\xC3\x89|\xC3\x94",
                                "W.csv:6|text after a closing quote: \"PIN PALS\"X,,7|",
                            }));
  EXPECT_EQ(plan.records, 6u);
  // A line that is no match, anywhere, is told before a team the league lacks.
  EXPECT_EQ(FirstTold(plan, league),
            "ptsheet: W.csv:3: the lane \"A\" is not up to two digits: PIN PALS,,A");

  // Without such a line, the first team the league lacks, whatever why.
  const struct {
    const char* schedule;
    const char* told;
  } cases[] = {
      {"PIN PALS,ALLEY CATS,1\nPIN PAL,C\xC3\x94T\xC3\x89,3\nGHOSTS,,5\n",
       "ptsheet: W.csv:2: no team \"PIN PAL\" in league DEMO; did you mean \"PIN PALS\"?"},
      {"C\xC3\x94T\xC3\x89,PIN PAL,3\n",
       "ptsheet: W.csv:1: the team \"C\xC3\x94T\xC3\x89\" has \"\xC3\x94\", which the league's "
       "characters "
       "(CP437) lack"},
      {"team1,team2,lane\n# none\n\n", "ptsheet: W.csv: no match in the schedule"},
      {"PIN PALS,ALLEY CATS,1\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schedule);
    WriteFile("W.csv", c.schedule);
    EXPECT_EQ(FirstTold(PlanNight(ScheduleRequest("W.csv"), league), league), c.told);
  }
}

// A schedule that cannot be read is the one mistake; a schedule whose every
// line is wrong has those mistakes, not "no match".
TEST(NightPlan, AScheduleUnreadOrAllWrong) {
  TempDir dir;
  const TeamIndex league = Demo();
  const NightPlan unread = PlanNight(ScheduleRequest("NONE.csv"), league);
  ASSERT_EQ(unread.mistakes.size(), 1u);
  EXPECT_EQ(unread.mistakes[0].kind, MistakeKind::Unread);
  EXPECT_EQ(FirstTold(unread, league), "ptsheet: NONE.csv: FILE NOT FOUND");

  WriteFile("W.csv", ",X,1\nPIN PALS,,100\n");
  const NightPlan wrong = PlanNight(ScheduleRequest("W.csv"), league);
  ASSERT_EQ(wrong.mistakes.size(), 2u);
  for (const NightMistake& m : wrong.mistakes) EXPECT_EQ(m.kind, MistakeKind::NoMatchLine);
  EXPECT_EQ(FirstTold(wrong, league), "ptsheet: W.csv:1: no first team: ,X,1");
}

// A schedule of many mistakes keeps a bounded number of each kind and counts
// the rest; a mistake of a kind told first still wins after them.
TEST(NightPlan, KeepsABoundedNumberOfEachKindOfMistake) {
  TempDir dir;
  const TeamIndex league = Demo();
  std::string schedule;
  for (std::size_t i = 0; i < kKeptMistakes + 50; ++i) schedule += "NO SUCH TEAM,,1\n";
  schedule += ",X,1\n";
  WriteFile("W.csv", schedule);
  const NightPlan plan = PlanNight(ScheduleRequest("W.csv"), league);
  EXPECT_EQ(plan.mistakes.size(), kKeptMistakes + 1);
  EXPECT_EQ(plan.untold_mistakes, 50u);
  EXPECT_EQ(plan.records, kKeptMistakes + 51);
  EXPECT_EQ(FirstTold(plan, league),
            "ptsheet: W.csv:" + std::to_string(kKeptMistakes + 51) + ": no first team: ,X,1");
}

// The --match texts: a wrong one is told as --match's, a team by its text.
TEST(NightPlan, TheMatchTextsAreNamedByTheirText) {
  const TeamIndex league = Demo();
  const NightPlan plan = PlanNight(
      MatchRequestOf({"PIN PALS,GHOSTS,1", "PIN PALS,,1,2,3,4", "ALLEY CATS,,\x1B"}), league);
  EXPECT_EQ(Mistakes(plan),
            (std::vector<std::string>{
                "--match PIN PALS,GHOSTS,1|GHOSTS|",
                "--match|more than four columns (team 1, team 2, lane, date): PIN PALS,,1,2,3,4|",
                "--match|the lane \"\\x1B\" is not up to two digits: ALLEY CATS,,\\x1B|",
            }));
  EXPECT_EQ(
      FirstTold(plan, league),
      "ptsheet: --match: more than four columns (team 1, team 2, lane, date): PIN PALS,,1,2,3,4");
  EXPECT_EQ(FirstTold(PlanNight(MatchRequestOf({"pin pals,,1", "GHOSTS\x1B,,1"}), league), league),
            "ptsheet: --match GHOSTS\\x1B,,1: no team \"GHOSTS\\x1B\" in league DEMO");
}

// A team's second match is a warning, once a team, by the league's own name;
// a match with a team the league lacks takes no part.
TEST(NightPlan, ATeamThatPlaysTwiceIsWarnedOfOnce) {
  TempDir dir;
  const TeamIndex league = Demo();
  WriteFile("W.csv",
            "PIN PALS,ALLEY CATS,1\nGHOSTS,ALLEY CATS,3\nalley cats,PIN PALS,5\n"
            "ALLEY CATS,*,7\nGUTTER GANG,,9\n");
  const NightPlan plan = PlanNight(ScheduleRequest("W.csv"), league);
  std::vector<std::string> warnings;
  for (const NightWarning& w : plan.warnings) warnings.push_back(WarningText(w));
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "ptsheet: W.csv:3: warning: team \"ALLEY CATS\" plays twice, also at W.csv:1",
                "ptsheet: W.csv:3: warning: team \"PIN PALS\" plays twice, also at W.csv:1",
            }));
  EXPECT_EQ(Mistakes(plan), (std::vector<std::string>{"W.csv:2|GHOSTS|"}));
}

// The matches are read again for the sheets, in order, their teams by the
// league's names, until take has enough.
TEST(NightPlan, TheMatchesAreReadAgainTheirTeamsNamed) {
  TempDir dir;
  const TeamIndex league = Demo();
  WriteFile("W.csv", "team1,team2,lane,date\npin pals,split decision,1,5 JAN\nGUTTER GANG,*,\n");
  for (const BatchRequest& request :
       {ScheduleRequest("W.csv"),
        MatchRequestOf({"pin pals,split decision,1,5 JAN", "GUTTER GANG,*,"})}) {
    const NightPlan plan = PlanNight(request, league);
    ASSERT_EQ(FirstMistake(plan), nullptr);
    std::vector<std::string> read;
    ForEachPlannedMatch(plan, league, [&](ScheduledMatch&& m) {
      read.push_back(m.team1 + "|" + m.team2 + "|" + m.lane + "|" + m.date);
      return true;
    });
    EXPECT_EQ(read,
              (std::vector<std::string>{"PIN PALS|SPLIT DECISION|1|5 JAN", "GUTTER GANG|*||"}));
    int taken = 0;
    ForEachPlannedMatch(plan, league, [&](ScheduledMatch&&) { return ++taken < 1; });
    EXPECT_EQ(taken, 1);
  }
}

// The sheets are those of the schedule as it was checked: one rewritten or
// removed during the run changes none of them.
TEST(NightPlan, TheSheetsComeFromTheScheduleAsChecked) {
  TempDir dir;
  const TeamIndex league = Demo();
  WriteFile("W.csv", "PIN PALS,ALLEY CATS,1\n");
  const NightPlan plan = PlanNight(ScheduleRequest("W.csv"), league);
  ASSERT_EQ(FirstMistake(plan), nullptr);
  for (const bool removed : {false, true}) {
    if (removed)
      ASSERT_EQ(std::remove("W.csv"), 0);
    else
      WriteFile("W.csv", "GHOSTS,,1\nGUTTER GANG,,2\n");
    std::vector<std::string> read;
    ForEachPlannedMatch(plan, league, [&](ScheduledMatch&& m) {
      read.push_back(m.team1 + "|" + m.team2);
      return true;
    });
    EXPECT_EQ(read, (std::vector<std::string>{"PIN PALS|ALLEY CATS"})) << removed;
  }
}

// A copy that cannot be read again as the sheets are written ends them with
// the schedule's name and why.
TEST(NightPlan, ACopyThatCannotBeReadAgainEndsTheSheets) {
  const TeamIndex league = Demo();
  NightPlan plan;
  plan.schedule = "W.csv";
  const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // pread fails on it
  ASSERT_GE(folder, 0);
  plan.copy = std::shared_ptr<const int>(new int(folder), [](const int* fd) {
    close(*fd);
    delete fd;
  });
  int taken = 0;
  try {
    ForEachPlannedMatch(plan, league, [&](ScheduledMatch&&) { return ++taken > 0; });
    ADD_FAILURE() << "no failure told";
  } catch (const ScheduleUnread& unread) {
    EXPECT_EQ(unread.mistake.kind, MistakeKind::Unread);
    EXPECT_EQ(unread.mistake.where, "W.csv");
    EXPECT_NE(unread.mistake.code, 0);
  }
  EXPECT_EQ(taken, 0);
}

// A temporary folder that cannot take the schedule's copy is named as what
// failed, apart from the schedule itself.
TEST(NightPlan, ATemporaryFolderThatCannotHoldTheScheduleIsNamed) {
  TempDir dir;
  const TeamIndex league = Demo();
  WriteFile("W.csv", "PIN PALS,ALLEY CATS,1\n");
  const char* before = std::getenv("TMPDIR");
  const std::string kept = before ? before : "";
  const std::string missing = std::filesystem::current_path().string() + "/none";
  ASSERT_EQ(setenv("TMPDIR", missing.c_str(), 1), 0);
  const NightPlan plan = PlanNight(ScheduleRequest("W.csv"), league);
  if (before)
    setenv("TMPDIR", kept.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_EQ(FirstTold(plan, league),
            "ptsheet: W.csv: FILE NOT FOUND: TMPDIR " + missing + " cannot hold the schedule");
}

}  // namespace
}  // namespace pt::sheet
