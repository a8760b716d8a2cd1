/*
 * Runs the two league readers against small files and checks what they leave in a SheetProgram.
 * Load sets the league name, calls ReadLeagueFile, and goes on to ReadBowlerFile when no error was
 * recorded, since the bowler count comes from the league header. The tests then look at the
 * tables, the error code with its location, and channel 1, which has to be closed however a reader
 * ends. Fault plans record the steps a clean load passes and then fail them one by one. Further
 * tests load twice into one program, measure heap use against file size, and load the demo league.
 */
#include "sheet/league_files.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sheet/roster.h"
#include "sheet_fixture.h"
#include "toolkit/numbers.h"

namespace pt::sheet {
namespace {

using testing::ReadFile;
using testing::SheetHarness;
using testing::TempDir;
using testing::WriteFile;

// One bowler record: the eleven items, with filler where PTSHEET reads nothing.
std::string Record(const std::string& surname, const std::string& given, const std::string& team,
                   const std::string& average) {
  // Nothing is quoted, so an argument holding a comma would shift the items after it. The team
  // lands in column 3 and the average in column 6, counted from 0.
  return surname + "," + given + ",M," + team + ",27,4113," + average + ",201,540,12,0\r\n";
}

// Team items 1 to 5 of row t, joined by "|".
std::string TeamRow(const SheetProgram& p, std::size_t t) {
  // Team columns count from 1. Empty items still get their bar, so a row of five empty items
  // compares as "||||".
  std::string row(p.Teams.get(t, 1));
  for (int c = 2; c <= 5; ++c) (row += "|") += p.Teams.get(t, c);
  return row;
}

std::vector<std::string> TeamRows(const SheetProgram& p) {
  std::vector<std::string> rows;
  // The count is rounded here with to_integer, halves to even: a TeamCount of 2.5 gives two rows,
  // and a negative one gives none.
  for (long t = 1; t <= to_integer(p.TeamCount); ++t) rows.push_back(TeamRow(p, t));
  return rows;
}

// Stops after a failed league file, so that the error code and location left behind are those of
// the first failure.
void Load(SheetProgram& p, const std::string& name) {
  p.LeagueName = name;
  ReadLeagueFile(p);
  if (p.tk.ErrorCode == 0) ReadBowlerFile(p);
}

struct LeagueCase {
  const char* what;
  std::string lda;
  std::string title;
  // Both header counts are compared unrounded: a header of 2.5 teams stays 2.5 in TeamCount
  // although two rows are read.
  float team_count;
  float per_team;
  std::vector<std::string> teams;  // rows 1 to TeamCount, items joined by "|"
};

// Items are separated by commas or line ends alike, so the header and the team rows may be spread
// over lines in different ways with the same result. The unquoted "TUESDAY, MIXED,4" shows the
// cost of a missing quote: MIXED becomes the team count and reads as 0, 4 becomes the bowlers per
// team, and no team is read.
TEST(ReadLeagueFile, ItemsOfTheLeagueFile) {
  const std::string long_name(300, 'Q');
  const std::vector<LeagueCase> cases = {
      {"a quoted title keeps its comma",
       "\"MOONPEBBLE BOWL, TUESDAY\",2,3\r\nA,1,2,3,4\r\nB,5,6,7,8\r\n",
       "MOONPEBBLE BOWL, TUESDAY",
       2,
       3,
       {"A|1|2|3|4", "B|5|6|7|8"}},
      {"an unquoted title ends at the comma; the rest is the team count",
       "TUESDAY, MIXED,4\r\n",
       "TUESDAY",
       0,
       4,
       {}},
      {"one item per line", "T\r\n1\r\n3\r\nA\r\n1\r\n2\r\n3\r\n4\r\n", "T", 1, 3, {"A|1|2|3|4"}},
      {"all on one line", "T,1,3,A,1,2,3,4", "T", 1, 3, {"A|1|2|3|4"}},
      {"a quoted item keeps its blanks, an unquoted one loses them",
       "T,2,1\r\n\"  PIN PALS  \",1,2,3,4\r\n   SPARES   ,5,6,7,8\r\n",
       "T",
       2,
       1,
       {"  PIN PALS  |1|2|3|4", "SPARES|5|6|7|8"}},
      {"blanks and a comma after a closing quote",
       "\"T\"   ,1 , 2\r\n\"A\" \r\nB,C,D,E\r\n",
       "T",
       1,
       2,
       {"A|B|C|D|E"}},
      {"two separators in a row and an empty line are empty items",
       "T,1,1\r\n,,X\r\n\r\nY\r\n",
       "T",
       1,
       1,
       {"||X||Y"}},
      {"2.5 teams read 2 (halves to even); the rest is not read",
       "T,2.5,5\r\nA,,,,\r\nB,,,,\r\nC,,,,\r\n",
       "T",
       2.5f,
       5,
       {"A||||", "B||||"}},
      {"3.5 teams read 4",
       "T,3.5,1\r\nA,,,,\r\nB,,,,\r\nC,,,,\r\nD,,,,\r\n",
       "T",
       3.5f,
       1,
       {"A||||", "B||||", "C||||", "D||||"}},
      {"a negative count reads no team", "T,-3,2\r\n", "T", -3, 2, {}},
      {"a count that is no number is 0", "T,NAN,2\r\n", "T", 0, 2, {}},
      {"an item longer than 255 characters is read whole",
       "T,1,1\r\n" + long_name + ",1,2,3,4\r\n",
       "T",
       1,
       1,
       {long_name + "|1|2|3|4"}},
      {"code 26 ends the file; nothing after it is read",
       "T,1,1\r\nA,B,C,D,E\r\n\x1A,JUNK\r\n",
       "T",
       1,
       1,
       {"A|B|C|D|E"}},
      {"a line feed inside an unquoted item is dropped",
       "T,1,1\r\nPIN\nPALS,B,C,D,E\r\n",
       "T",
       1,
       1,
       {"PINPALS|B|C|D|E"}},
  };
  for (const LeagueCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile("LEAGUE.LDA", c.lda);
    SheetHarness h;
    // The name is given without an extension; the reader finds LEAGUE.LDA from it.
    h.p.LeagueName = "LEAGUE";
    ReadLeagueFile(h.p);
    EXPECT_EQ(h.p.tk.ErrorCode, 0);
    EXPECT_EQ(h.p.tk.TrapMode, 1);
    EXPECT_FALSE(h.con.channel_open(1));
    EXPECT_EQ(h.p.LeagueTitle, c.title);
    EXPECT_EQ(h.p.TeamCount, c.team_count);
    EXPECT_EQ(h.p.BowlersPerTeam, c.per_team);
    EXPECT_EQ(TeamRows(h.p), c.teams);
  }
}

// The bowler file is read for TeamCount x BowlersPerTeam records, the product
// taken in single precision and rounded halves to even.
TEST(ReadBowlerFile, ReadsBowlerCountRecords) {
  // The product is rounded, not its factors: 2.5 x 5 = 12.5 gives 12, where rounding the teams
  // first would give 2 x 5 = 10. In the same way 3 x 2.5 = 7.5 gives 8. A product of -6 stays -6
  // in BowlerCount, but no record is read for it.
  struct CountCase {
    const char* header;
    int bowler_count;
    int records;
  } cases[] = {
      {"T,2.5,5", 12, 12}, {"T,3,2.5", 8, 8}, {"T,1,3", 3, 3}, {"T,0,5", 0, 0}, {"T,-2,3", -6, 0}};
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.header);
    TempDir dir;
    std::string lda = std::string(c.header) + "\r\n";
    // Three rows cover the largest team count in the table; a header asking for fewer leaves the
    // rest unread.
    for (int t = 0; t < 3; ++t) lda += "A,,,,\r\n";
    WriteFile("L.LDA", lda);
    std::string bda;
    // Thirteen records are one more than the largest count of 12, so a record past the count is
    // there to be read by mistake in every case.
    for (int r = 1; r <= 13; ++r) bda += Record("S" + std::to_string(r), "G", "A", "100");
    WriteFile("L.BDA", bda);
    SheetHarness h;
    Load(h.p, "L");
    ASSERT_EQ(h.p.tk.ErrorCode, 0);
    EXPECT_EQ(h.p.BowlerCount(), c.bowler_count);
    for (int r = 1; r <= c.records; ++r) EXPECT_EQ(h.p.Bowlers.get(r, 0), "S" + std::to_string(r));
    EXPECT_EQ(h.p.Bowlers.get(c.records + 1, 0), "") << "no record beyond the count is read";
  }
}

// The same 22 items are read from three layouts. The eleven values of a record all differ, so an
// item that slips by one column shows up, and the second record shows that reading resumes at the
// right item.
TEST(ReadBowlerFile, ItemsLandInTheirColumnsWhateverTheSpread) {
  const std::vector<std::string> items = {"QUILL", "ADA", "F",   "PIN PALS", "30", "4500",
                                          "150.5", "222", "600", "10",       "X"};
  std::string per_line, one_line, per_record;
  for (int r = 0; r < 2; ++r) {
    for (std::size_t k = 0; k < items.size(); ++k) {
      per_line += items[k] + "\r\n";
      // This layout ends in a separator with no line end after it, so the last item is closed by a
      // comma.
      one_line += items[k] + ",";
      per_record += items[k] + (k + 1 < items.size() ? "," : "\r\n");
    }
  }
  for (const std::string& bda : {per_line, one_line, per_record}) {
    TempDir dir;
    WriteFile("L.LDA", "T,1,2\r\nPIN PALS,,,,\r\n");
    WriteFile("L.BDA", bda);
    SheetHarness h;
    Load(h.p, "L");
    ASSERT_EQ(h.p.tk.ErrorCode, 0);
    EXPECT_FALSE(h.con.channel_open(1));
    for (int r = 1; r <= 2; ++r)
      for (int k = 0; k < 11; ++k) EXPECT_EQ(h.p.Bowlers.get(r, k), items[k]) << r << "," << k;
  }
}

// The location matters as much as the code: 62 stands for every file that ends too early, and only
// the location tells which item was missing.
struct FailureCase {
  const char* what;
  std::optional<std::string> lda;  // nullopt: no such file
  std::optional<std::string> bda;
  int code;
  Loc where;
};

TEST(LeagueLoad, FailuresStopAtTheFailingItem) {
  // Nine rows against a count of 1E9: the reader has to run into the end of the file rather than
  // make room for the count beforehand.
  std::string lda_1e9 = "T,1E9,1\r\n";
  for (int line = 0; line < 9; ++line) lda_1e9 += "A,B,C,D,E\r\n";
  const std::vector<FailureCase> cases = {
      {"no league file", {}, {}, 53, Loc::LeagueOpen},
      {"no bowler file", "T,1,1\r\nA,,,,\r\n", {}, 53, Loc::BowlerOpen},
      {"no bowler file, even with no bowlers to read", "T,0,1\r\n", {}, 53, Loc::BowlerOpen},
      {"an empty league file", "", {}, 62, Loc::LeagueTitle},
      {"a league file of blanks", "   ", {}, 62, Loc::LeagueTitle},
      {"a league file of one empty line", "\r\n", {}, 62, Loc::LeagueTeamCount},
      {"the header ends after the title", "T\r\n", {}, 62, Loc::LeagueTeamCount},
      {"the header ends after the team count", "T,2\r\n", {}, 62, Loc::LeagueBowlersPerTeam},
      {"a team short", "T,2,1\r\nA,B,C,D,E\r\nF,G,H,I\r\n", {}, 62, Loc::LeagueTeamItem},
      {"code 26 before the last team",
       "T,2,1\r\nA,B,C,D,E\r\n\x1A"
       "F,G,H,I,J\r\n",
       {},
       62,
       Loc::LeagueTeamItem},
      {"1E9 teams in a ten-line file", lda_1e9, {}, 62, Loc::LeagueTeamItem},
      {"1E30 teams", "T,1E30,1\r\nA,B,C,D,E\r\n", {}, 62, Loc::LeagueTeamItem},
      {"a bowler file that is empty", "T,1,1\r\nA,,,,\r\n", "", 62, Loc::BowlerItem},
      {"a bowler file short of its count", "T,2,2\r\nA,,,,\r\nB,,,,\r\n",
       Record("S", "G", "A", "1") + Record("S", "G", "A", "1") + Record("S", "G", "A", "1") +
           "S,G,M,B,1,2,3,4,5,6\r\n",
       62, Loc::BowlerItem},
      {"an absurd bowler count", "T,1,1E9\r\nA,,,,\r\n", Record("S", "G", "A", "1"), 62,
       Loc::BowlerItem},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // A case without a value writes no file and expects 53 at the open, while an empty string
    // writes an empty file, which opens and fails with 62 at its first item.
    if (c.lda) WriteFile("L.LDA", *c.lda);
    if (c.bda) WriteFile("L.BDA", *c.bda);
    SheetHarness h;
    Load(h.p, "L");
    EXPECT_EQ(h.p.tk.ErrorCode, c.code);
    EXPECT_EQ(h.p.tk.LastFailure, c.where);
    EXPECT_EQ(h.p.tk.TrapMode, 1) << "recorded, not reported";
    EXPECT_FALSE(h.con.channel_open(1)) << "closed on every way out";
    // Rows are only made for items that were there.
    EXPECT_LE(h.p.Teams.rows(), 11u);
    // The fullest files here hold nine team rows, and three bowler records plus part of a fourth.
    // The limits sit just above that, so a table sized from a count such as 1E9 would break them.
    EXPECT_LE(h.p.Bowlers.rows(), 5u);
  }
}

// An item is stored as soon as it is read. The title is therefore new after the failure, while the
// two counts that the file lacks keep the 7 and 4 set beforehand.
TEST(LeagueLoad, FailedHeaderItemsKeepTheirOldValues) {
  TempDir dir;
  WriteFile("L.LDA", "NEW TITLE\r\n");
  SheetHarness h;
  h.p.TeamCount = 7;
  h.p.BowlersPerTeam = 4;
  h.p.LeagueName = "L";
  ReadLeagueFile(h.p);
  EXPECT_EQ(h.p.tk.ErrorCode, 62);
  EXPECT_EQ(h.p.LeagueTitle, "NEW TITLE");
  EXPECT_EQ(h.p.TeamCount, 7);
  EXPECT_EQ(h.p.BowlersPerTeam, 4);
}

// A failure of any single step (open, any item, close) stops the reader
// right there: no further item is read and the channel is closed.
TEST(LeagueLoad, EveryStepIsTestedForFailure) {
  TempDir dir;
  WriteFile("L.LDA", "T,1,2\r\nA,B,C,D,E\r\n");
  WriteFile("L.BDA", Record("S1", "G", "A", "1") + Record("S2", "G", "A", "2"));
  std::vector<Location> steps;
  {
    SheetHarness h;
    // A plan with no failing step set lets the load succeed and just records the locations it
    // passes.
    FaultPlan none;
    h.con.set_fault_plan(&none);
    Load(h.p, "L");
    ASSERT_EQ(h.p.tk.ErrorCode, 0);
    // Copied out because the plan ends with this block, while the list drives the loop below.
    steps = none.sites;
  }
  // The league file takes 10 steps: open, 3 header items, 5 team items, close. The bowler file
  // takes 24: open, 2 records of 11 items, close.
  ASSERT_EQ(steps.size(), 10u + 24u);  // open, the items and the close of each file
  for (std::size_t n = 1; n <= steps.size(); ++n) {
    SCOPED_TRACE("failing step " + std::to_string(n));
    SheetHarness h;
    // Fails step n, counted from 1, with code 57. A fresh harness per round keeps one failure from
    // colouring the next.
    FaultPlan plan{static_cast<long>(n), 57, 0, {}};
    h.con.set_fault_plan(&plan);
    Load(h.p, "L");
    EXPECT_EQ(h.p.tk.ErrorCode, 57);
    EXPECT_EQ(h.p.tk.LastFailure, steps[n - 1]);
    EXPECT_FALSE(h.con.channel_open(1));
    // After the failing step only the close of the open file follows.
    std::vector<Location> want(steps.begin(), steps.begin() + static_cast<long>(n));
    const Location failed = steps[n - 1];
    const bool open_failed = failed == Loc::LeagueOpen || failed == Loc::BowlerOpen;
    const bool close_failed = failed == Loc::LeagueClose || failed == Loc::BowlerClose;
    // A failed open leaves nothing to close, and a failed close is already the last entry, so
    // neither adds a step. Any other failure is followed by the close of its own file; steps up to
    // 10 belong to the league file.
    if (!open_failed && !close_failed) {
      want.push_back(n <= 10 ? Loc::LeagueClose : Loc::BowlerClose);
    }
    EXPECT_EQ(plan.sites, want);
  }
}

// Both loads go into the same program. SPARES plays in both leagues, so its bowler BIGSPARES would
// turn up beside NEW if old rows survived, and the other two teams must yield nobody.
TEST(LeagueLoad, ARestartWithASmallerLeagueLeavesNoTraceOfTheLarger) {
  TempDir dir;
  WriteFile("BIG.LDA", "BIG,3,2\r\nPIN PALS,,,,\r\nSPARES,,,,\r\nOLD TIMERS,,,,\r\n");
  std::string big;
  for (const char* team : {"PIN PALS", "SPARES", "OLD TIMERS"})
    for (int b = 1; b <= 2; ++b) big += Record(std::string("BIG") + team, "G", team, "150");
  WriteFile("BIG.BDA", big);
  WriteFile("SMALL.LDA", "SMALL,1,1\r\nSPARES,,,,\r\n");
  WriteFile("SMALL.BDA", Record("NEW", "G", "SPARES", "140"));

  SheetHarness h;
  Load(h.p, "BIG");
  ASSERT_EQ(h.p.tk.ErrorCode, 0);
  Load(h.p, "SMALL");
  ASSERT_EQ(h.p.tk.ErrorCode, 0);
  EXPECT_EQ(h.p.BowlerCount(), 1);
  EXPECT_EQ(TeamRows(h.p), std::vector<std::string>{"SPARES||||"});

  for (const char* team : {"PIN PALS", "OLD TIMERS", "SPARES"}) {
    SCOPED_TRACE(team);
    h.p.SheetTeam = team;
    // Selection marks the bowlers it takes, so the marks are cleared before another team is
    // searched.
    ClearTakenMarks(h.p);
    std::vector<std::string> chosen;
    // NextBowler is 0 when nobody is left. The limit of 10, above the six records of the larger
    // league, ends the loop even if the selection would not.
    for (SelectNextBowler(h.p); h.p.NextBowler != 0 && chosen.size() < 10; SelectNextBowler(h.p))
      chosen.emplace_back(h.p.Bowlers.get(h.p.NextBowler, BowlerTable::kSurname));
    EXPECT_EQ(chosen, std::string(team) == "SPARES" ? std::vector<std::string>{"NEW"}
                                                    : std::vector<std::string>{});
  }
}

// The sanitizer's allocator is not glibc's, and mallinfo2 does not see it.
#if defined(__SANITIZE_ADDRESS__)
#define PT_GLIBC_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature. The nested #if keeps a compiler without it from having to
// parse the call.
#define PT_GLIBC_HEAP 0
#endif
#endif
#ifndef PT_GLIBC_HEAP
#define PT_GLIBC_HEAP 1
#endif

// The league in memory stays within a small multiple of its files' size,
// for ordinary records and for records of nothing but separators.
TEST(LeagueLoad, MemoryFollowsTheFileSize) {
#if !PT_GLIBC_HEAP
  GTEST_SKIP() << "heap use is measured with glibc's mallinfo2";
#else
  // Small blocks and mapped ones.
  auto heap_in_use = [] {
    const struct mallinfo2 info = mallinfo2();
    // glibc may serve a large table from a mapping of its own, which uordblks leaves out and
    // hblkhd counts.
    return static_cast<double>(info.uordblks + info.hblkhd);
  };
  constexpr int kTeams = 2000, kPerTeam = 6;
  std::string lda =
      "\"BIG LEAGUE, MONDAY\"," + std::to_string(kTeams) + "," + std::to_string(kPerTeam) + "\r\n";
  for (int t = 1; t <= kTeams; ++t) lda += "TEAM " + std::to_string(t) + ",1,2,3,4\r\n";
  std::string bda;
  for (int t = 1; t <= kTeams; ++t)
    for (int b = 1; b <= kPerTeam; ++b)
      bda += Record("BOWLERSURNAME" + std::to_string(b), "GIVEN", "TEAM " + std::to_string(t),
                    std::to_string(100 + b) + ".5");
  std::string empty_bda;
  // Ten commas make eleven empty items in 12 bytes. Three times that is 36 bytes a record, so a
  // separate string object for each item would not fit under the limit.
  for (int r = 0; r < 50000; ++r) empty_bda += ",,,,,,,,,,\r\n";
  const struct {
    const char* what;
    std::string lda, bda;
  } cases[] = {{"ordinary records", lda, bda},
               {"empty items", "T,1,50000\r\nA,,,,\r\n", empty_bda}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile("BIG.LDA", c.lda);
    WriteFile("BIG.BDA", c.bda);
    const double file_bytes = static_cast<double>(c.lda.size() + c.bda.size());
    SheetHarness h;
    malloc_trim(0);
    // The file texts built above are in use both before and after the load, so they cancel out of
    // the difference.
    const double before = heap_in_use();
    Load(h.p, "BIG");
    ASSERT_EQ(h.p.tk.ErrorCode, 0);
    // Taken while the harness still holds the league: this is what stays in memory, not the peak
    // during reading.
    const double held = heap_in_use() - before;
    RecordProperty(std::string("bytes_per_file_byte, ") + c.what,
                   std::to_string(held / file_bytes));
    EXPECT_LE(held, 3.0 * file_bytes)
        << "held " << held << " bytes for " << file_bytes << " bytes of files";
  }
#endif
}

// The demo league the project ships loads whole.
TEST(LeagueLoad, TheDemoLeague) {
  TempDir dir;
  for (const char* name : {"DEMO.LDA", "DEMO.BDA"}) {
    const std::string bytes = ReadFile(std::string(PT_DEMO_DIR) + "/" + name);
    ASSERT_FALSE(bytes.empty()) << name;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // For the last byte, bytes[i + 1] is the terminating null that std::string guarantees, so a
      // final CR counts as lone.
      const bool lone_cr = bytes[i] == '\r' && bytes[i + 1] != '\n';
      // The test for i == 0 has to come first, as i - 1 would wrap around.
      const bool lone_lf = bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
      EXPECT_FALSE(lone_cr || lone_lf) << name << ": lines end in CR LF; byte " << i;
    }
    WriteFile(name, bytes);
  }
  SheetHarness h;
  Load(h.p, "DEMO");
  ASSERT_EQ(h.p.tk.ErrorCode, 0);
  // An unquoted title would end at its comma, so this also shows that the quoted form was read.
  EXPECT_NE(h.p.LeagueTitle.find(','), std::string::npos) << "the title holds a comma";
  EXPECT_EQ(to_integer(h.p.TeamCount), 8);
  EXPECT_GT(h.p.BowlerCount(), 0);
}

}  // namespace
}  // namespace pt::sheet
