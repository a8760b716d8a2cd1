/*
 * Checks how a bowler's average is turned into sheet text and in what order a team's bowlers come
 * onto a sheet. The tests set fields of SheetProgram on a fresh harness, call the roster functions
 * and read the results back from that same state. Selection keeps its progress in the table's
 * taken marks, so a sheet begins with ClearTakenMarks and then calls SelectNextBowler until
 * NextBowler is 0.
 */
#include "sheet/roster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet_fixture.h"

namespace pt::sheet {
namespace {

using testing::Bowler;
using testing::PutBowlers;
using testing::SheetHarness;

struct AverageCase {
  const char* average;
  const char* cut;      // RoundAverages anything but "Y"
  const char* rounded;  // RoundAverages "Y"
  float value;          // AverageValue: the cut value either way
};

// Cutting goes downward, so -5.25 becomes -5.3, not -5.2. Positive values below 100 get one
// leading blank, which stays even when 99.94 rounds up to " 100". The cut text stops at five
// characters: 1234.56 shows as "1234." while AverageValue is still 1234.5.
TEST(FormatAverage, CutsToOneDecimalAndRoundsOnlyForY) {
  const AverageCase cases[] = {
      {"142.66", "142.6", "143", 142.6f},
      {"150.7", "150.7", "151", 150.7f},
      {"98.5", " 98.5", " 99", 98.5f},
      {"99.94", " 99.9", " 100", 99.9f},
      {"99.5", " 99.5", " 100", 99.5f},
      {"100", "100", "100", 100.0f},
      {"9.55", " 9.5", " 10", 9.5f},
      {"", " 0", " 0", 0.0f},
      {"N/A", " 0", " 0", 0.0f},
      {"150", "150", "150", 150.0f},
      // Single precision: 142.7 is 142.69999..., times 10 rounds to 1427.
      {"142.7", "142.7", "143", 142.7f},
      {"0.7", " .7", " 1", 0.7f},
      {"1234.56", "1234.", "1235", 1234.5f},
      {"-5.25", "-5.3", "-5", -5.3f},
  };
  for (const AverageCase& c : cases) {
    for (const char* round : {"N", "Y", "y", ""}) {
      SCOPED_TRACE(std::string("average '") + c.average + "', RoundAverages '" + round + "'");
      // FormatAverage overwrites AverageText, so each setting needs the raw average put in again.
      SheetHarness h;
      h.p.RoundAverages = round;
      h.p.AverageText = c.average;
      FormatAverage(h.p);
      EXPECT_EQ(h.p.AverageText, std::string(round) == "Y" ? c.rounded : c.cut);
      EXPECT_EQ(h.p.AverageValue, c.value);
    }
  }
}

// Rows 1-12; the sheets below are for team "X".
const std::vector<Bowler> kLeague = {
    {"A", "", "X", "150"},     // 1
    {"B", "", "Y", "100"},     // 2  another team
    {"C", "", "X", "120"},     // 3
    {"D", "", "X", "135"},     // 4  ties with row 9
    {"E", "", "X", ""},        // 5  no average: valued 0
    {"F", "", "Y", "90"},      // 6
    {"G", "", "X", "1000.5"},  // 7  above the sentinel
    {"H", "", "x", "50"},      // 8  differs only in case
    {"I", "", "X", "135.0"},   // 9
    {"J", "", "X ", "60"},     // 10 differs by a blank
    {"K", "", "X", "128.99"},  // 11
    {"L", "", "X", "128.9"},   // 12 shows as 128.9 like row 11, but is lower
};

// Runs one whole sheet and returns the surnames in the order chosen. The caller sets SortByAverage
// beforehand.
std::vector<std::string> Sheet(SheetProgram& p, const std::string& team) {
  p.SheetTeam = team;
  ClearTakenMarks(p);
  std::vector<std::string> order;
  // The limit of 20 ends the loop should NextBowler never become 0; with 12 rows in kLeague it
  // cannot cut a correct list short.
  for (SelectNextBowler(p); p.NextBowler != 0 && order.size() < 20; SelectNextBowler(p))
    order.emplace_back(p.Bowlers.get(p.NextBowler, BowlerTable::kSurname));
  return order;
}

// Sorted, team X runs 0, 120, 128.9, 128.99, 135, 135, 150. Of the tied rows the later one comes
// first, so I (row 9) precedes D (row 4). G's 1000.5 is not below the sentinel 999, so G appears
// only in the unsorted list, which follows row order.
TEST(SelectNextBowler, OrderOfTheSheet) {
  struct OrderCase {
    const char* team;
    const char* sort;
    std::vector<std::string> order;
  } cases[] = {
      {"X", "Y", {"E", "C", "L", "K", "I", "D", "A"}},
      {"X", "n", {"E", "C", "L", "K", "I", "D", "A"}},  // only "N" turns sorting off
      {"X", "N", {"A", "C", "D", "E", "G", "I", "K", "L"}},
      {"Y", "Y", {"F", "B"}},
      {"Y", "N", {"B", "F"}},
      {"x", "Y", {"H"}},
      {"Z", "Y", {}},
      {"Z", "N", {}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(std::string("team '") + c.team + "', sort '" + c.sort + "'");
    SheetHarness h;
    PutBowlers(h.p, kLeague);
    h.p.SortByAverage = c.sort;
    EXPECT_EQ(Sheet(h.p, c.team), c.order);
  }
}

TEST(SelectNextBowler, MarksOtherTeamsAndSetsTheSentinel) {
  SheetHarness h;
  PutBowlers(h.p, kLeague);
  h.p.SheetTeam = "X";
  ClearTakenMarks(h.p);
  SelectNextBowler(h.p);
  EXPECT_EQ(h.p.NextBowler, 5u);
  // Row 0 holds no bowler; its average is the starting value that a row has to beat.
  EXPECT_EQ(h.p.Bowlers.get(0, BowlerTable::kBowlerAverage), "999");
  std::string marks;
  for (std::size_t r = 1; r <= kLeague.size(); ++r)
    marks += h.p.Bowlers.get(r, BowlerTable::kTakenMark) == "*" ? '*' : '.';
  EXPECT_EQ(marks, ".*..**.*.*..") << "the chosen row and every row of another team";
}

// Every sheet starts from a clean table, and only rows 1 to BowlerCount count.
TEST(SelectNextBowler, EachSheetStartsAfreshWithinTheCount) {
  SheetHarness h;
  std::vector<Bowler> league = {{"A", "", "X", "150"}, {"B", "", "X", "140"}};
  PutBowlers(h.p, league);
  // With an average of 100 this row would sort first if rows past BowlerCount were looked at.
  h.p.Bowlers.set(3, BowlerTable::kSurname, "BEYOND");  // an earlier league's row
  h.p.Bowlers.set(3, BowlerTable::kBowlerTeam, "X");
  h.p.Bowlers.set(3, BowlerTable::kBowlerAverage, "100");
  EXPECT_EQ(Sheet(h.p, "X"), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(Sheet(h.p, "X"), (std::vector<std::string>{"B", "A"}));

  h.p.SheetTeam = "X";
  // The sheet just finished has marked both rows, so there is nobody left to choose.
  SelectNextBowler(h.p);
  EXPECT_EQ(h.p.NextBowler, 0u) << "without ClearTakenMarks the team stays used up";
  ClearTakenMarks(h.p);
  for (std::size_t r = 0; r <= 2; ++r) EXPECT_EQ(h.p.Bowlers.get(r, BowlerTable::kTakenMark), "");
}

}  // namespace
}  // namespace pt::sheet
