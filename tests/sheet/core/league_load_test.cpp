/*
 * Drives LoadLeague with league and bowler files held in memory, written to a temporary directory
 * or served a byte at a time, then checks the league or the failure that comes back. A load takes
 * the title, the two counts and five items per team from the first file, then eleven items per
 * bowler from the second, so one item too many or too few moves everything behind it. Tables of
 * small files pin that order down, along with the code and place of a failure and the sentence
 * made from it. Files loaded by name are looked up in the current directory, so a TempDir has to
 * be alive before WriteFile and Load are called. The later tests cover memory use, open
 * descriptors, line ends and the characters the files are written in.
 */
#include "sheet/core/league_load.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sheet/core/core_fixture.h"
#include "sheet/core/league_records.h"
#include "sheet/core/roster.h"
#include "toolkit/text/numbers.h"

namespace pt::sheet {
namespace {

using testing::ReadFile;
using testing::RosterOrder;
using testing::TempDir;
using testing::ToCp437;
using testing::WriteFile;

// One bowler record: the eleven items, with filler where PTSHEET reads nothing.
std::string Record(const std::string& surname, const std::string& given, const std::string& team,
                   const std::string& average) {
  // Nothing is quoted here: the team lands at index 3 and the average at index 6 only while no
  // argument holds a bare comma. A test that wants a comma inside an item passes the quotes
  // itself, as in "\"152,4\"".
  return surname + "," + given + ",M," + team + ",27,4113," + average + ",201,540,12,0\r\n";
}

// Team items 1 to 5 of each team, joined by "|".
std::vector<std::string> TeamRows(const League& league) {
  // The rows come from the table and not from team_count, so a load that kept too many or too few
  // teams shows up as a vector of another length.
  std::vector<std::string> rows;
  for (std::size_t t = 0; t < league.teams.rows(); ++t) {
    std::string row(league.teams.cell(t, 0));
    // The parentheses make the separator go in before the cell; without them += would group from
    // the right and try to append to the literal.
    for (int c = 1; c < League::kTeamItems; ++c) (row += "|") += league.teams.cell(t, c);
    rows.push_back(row);
  }
  return rows;
}

// Finds NAME.LDA and NAME.BDA in the current directory, so the caller needs a live TempDir holding
// them.
LoadResult Load(const std::string& name) { return LoadLeague(LeagueFilesNamed(name)); }

// One league file and what the load must make of it. The two counts are kept as the file gives
// them, while the number of rows in teams follows the rounded count: 2.5 stays 2.5 but gives two
// rows.
struct LeagueCase {
  const char* what;
  std::string lda;
  std::string title;
  float team_count;
  float per_team;
  std::vector<std::string> teams;  // rows 1 to TeamCount, items joined by "|"
};

// The items are taken in sequence whatever the lines are. With "TUESDAY, MIXED,4" the title is
// TUESDAY, MIXED is taken as the team count and gives 0, and 4 becomes the bowlers per team. With
// ",,X", an empty line and "Y" the five team items are empty, empty, X, empty and Y, hence
// "||X||Y".
TEST(LoadLeague, ItemsOfTheLeagueFile) {
  // Longer than the 255 characters that the case using it is about, so a cut at that length would
  // change the row.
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
      {"a line feed ends a line as CR LF does",
       "T,1,1\r\nPIN\nPALS,B,C,D,E\r\n",
       "T",
       1,
       1,
       {"PIN|PALS|B|C|D"}},
  };
  for (const LeagueCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The bowler file: enough empty items for the largest of the counts.
    LoadResult loaded = LoadLeague(LeagueBytes(c.lda, std::string(200, ',')));
    // Stops here on a failed load, because the lines below dereference the league.
    ASSERT_TRUE(loaded.ok()) << loaded.failure.code;
    EXPECT_EQ(loaded.league->title, c.title);
    // Compared exactly: 2.5 and 3.5 have exact float values, and rounding happens only where the
    // count is used.
    EXPECT_EQ(loaded.league->team_count, c.team_count);
    EXPECT_EQ(loaded.league->bowlers_per_team, c.per_team);
    EXPECT_EQ(TeamRows(*loaded.league), c.teams);
  }
}

// The bowler file is read for TeamCount x BowlersPerTeam records, the product
// taken in single precision and rounded halves to even.
TEST(LoadLeague, ReadsBowlerCountRecords) {
  // The product is rounded, not the factors: 2.5 x 5 = 12.5 gives 12 and 3 x 2.5 = 7.5 gives 8,
  // both to the even neighbour. Rounding 2.5 teams to 2 first would give 10 in the first case.
  struct CountCase {
    const char* header;
    int bowler_count;
    // Differs from bowler_count only for a negative product: -2 x 3 is reported as -6, yet no
    // record is read.
    int records;
  } cases[] = {
      {"T,2.5,5", 12, 12}, {"T,3,2.5", 8, 8}, {"T,1,3", 3, 3}, {"T,0,5", 0, 0}, {"T,-2,3", -6, 0}};
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.header);
    TempDir dir;
    std::string lda = std::string(c.header) + "\r\n";
    // Three team records are enough for the largest header here; the headers with smaller counts
    // leave the rest unread.
    for (int t = 0; t < 3; ++t) lda += "A,,,,\r\n";
    WriteFile("L.LDA", lda);
    std::string bda;
    // Thirteen records are one more than the largest count of 12, so reading past the count would
    // show in the number of rows.
    for (int r = 1; r <= 13; ++r) bda += Record("S" + std::to_string(r), "G", "A", "100");
    WriteFile("L.BDA", bda);
    LoadResult loaded = Load("L");
    ASSERT_TRUE(loaded.ok());
    const League& league = *loaded.league;
    EXPECT_EQ(league.bowler_count(), c.bowler_count);
    // An assertion and not an expectation, since the loop below indexes rows up to this count.
    ASSERT_EQ(league.bowlers.rows(), static_cast<std::size_t>(c.records))
        << "no record beyond the count is read";
    // The surnames number the records, so a skipped or repeated record is seen as well as a wrong
    // count.
    for (int r = 0; r < c.records; ++r)
      EXPECT_EQ(league.bowler(static_cast<std::size_t>(r), 0), "S" + std::to_string(r + 1));
  }
}

// The same 22 items are laid out one per line, all on one line and one record per line; all three
// must give the same two rows, since a line end separates items just as a comma does.
TEST(LoadLeague, ItemsLandInTheirColumnsWhateverTheSpread) {
  // Eleven different values, so that two items swapped between columns cannot pass unnoticed.
  const std::vector<std::string> items = {"QUILL", "ADA", "F",   "PIN PALS", "30", "4500",
                                          "150.5", "222", "600", "10",       "X"};
  std::string per_line, one_line, per_record;
  // Two records, because an item lost or gained in the first one becomes visible as a shift in the
  // second.
  for (int r = 0; r < 2; ++r) {
    for (std::size_t k = 0; k < items.size(); ++k) {
      per_line += items[k] + "\r\n";
      // This layout has no line end at all and closes with a comma after the 22nd item, which must
      // not disturb the two records before it.
      one_line += items[k] + ",";
      per_record += items[k] + (k + 1 < items.size() ? "," : "\r\n");
    }
  }
  for (const std::string& bda : {per_line, one_line, per_record}) {
    TempDir dir;
    WriteFile("L.LDA", "T,1,2\r\nPIN PALS,,,,\r\n");
    WriteFile("L.BDA", bda);
    LoadResult loaded = Load("L");
    ASSERT_TRUE(loaded.ok());
    for (std::size_t r = 0; r < 2; ++r)
      for (int k = 0; k < 11; ++k)
        EXPECT_EQ(loaded.league->bowler(r, k), items[static_cast<std::size_t>(k)]) << r << "," << k;
  }
}

// In the table {} means the file is not written at all and "" means it exists but is empty. The
// difference matters: the first fails at the open with 53, the second while reading with 62.
struct FailureCase {
  const char* what;
  std::optional<std::string> lda;  // nullopt: no such file
  std::optional<std::string> bda;
  int code;
  // The step the load was at when it stopped, which tells failures with the same code apart.
  LoadStep where;
};

// The step is that of the first item that could not be had. Blanks alone hold no item, so the
// title is missing; one empty line holds an empty title, so the team count is missing. In the
// short bowler file 2 x 2 records need 44 items and only 43 are there.
TEST(LoadLeague, FailuresNameTheirCodeAndStep) {
  // A header asking for 1E9 teams followed by nine team records: the load must run out of data at
  // a team item and report that, whatever size the header claims.
  std::string lda_1e9 = "T,1E9,1\r\n";
  for (int line = 0; line < 9; ++line) lda_1e9 += "A,B,C,D,E\r\n";
  const std::vector<FailureCase> cases = {
      {"no league file", {}, {}, 53, LoadStep::LeagueOpen},
      {"no bowler file", "T,1,1\r\nA,,,,\r\n", {}, 53, LoadStep::BowlerOpen},
      {"no bowler file, even with no bowlers to read", "T,0,1\r\n", {}, 53, LoadStep::BowlerOpen},
      {"an empty league file", "", {}, 62, LoadStep::LeagueTitle},
      {"a league file of blanks", "   ", {}, 62, LoadStep::LeagueTitle},
      {"a league file of one empty line", "\r\n", {}, 62, LoadStep::LeagueTeamCount},
      {"the header ends after the title", "T\r\n", {}, 62, LoadStep::LeagueTeamCount},
      {"the header ends after the team count", "T,2\r\n", {}, 62, LoadStep::LeagueBowlersPerTeam},
      {"a team short", "T,2,1\r\nA,B,C,D,E\r\nF,G,H,I\r\n", {}, 62, LoadStep::LeagueTeamItem},
      {"code 26 before the last team",
       "T,2,1\r\nA,B,C,D,E\r\n\x1A"
       "F,G,H,I,J\r\n",
       {},
       62,
       LoadStep::LeagueTeamItem},
      {"1E9 teams in a ten-line file", lda_1e9, {}, 62, LoadStep::LeagueTeamItem},
      {"1E30 teams", "T,1E30,1\r\nA,B,C,D,E\r\n", {}, 62, LoadStep::LeagueTeamItem},
      {"a bowler file that is empty", "T,1,1\r\nA,,,,\r\n", "", 62, LoadStep::BowlerItem},
      {"a bowler file short of its count", "T,2,2\r\nA,,,,\r\nB,,,,\r\n",
       Record("S", "G", "A", "1") + Record("S", "G", "A", "1") + Record("S", "G", "A", "1") +
           "S,G,M,B,1,2,3,4,5,6\r\n",
       62, LoadStep::BowlerItem},
      {"an absurd bowler count", "T,1,1E9\r\nA,,,,\r\n", Record("S", "G", "A", "1"), 62,
       LoadStep::BowlerItem},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // A file left unwritten is what makes the open fail, and the fresh TempDir of this round makes
    // sure that none remains from the case before.
    if (c.lda) WriteFile("L.LDA", *c.lda);
    if (c.bda) WriteFile("L.BDA", *c.bda);
    LoadResult loaded = Load("L");
    EXPECT_FALSE(loaded.ok()) << "a failed load gives no league";
    EXPECT_EQ(loaded.failure.code, c.code);
    EXPECT_EQ(loaded.failure.where, c.where);
  }
}

// A read error anywhere fails the load with the error's code at the item
// being read then; no step after it is reached and no league comes back.
TEST(LoadLeague, AReadErrorAtAnyByteStopsAtTheItemBeingRead) {
  // These two texts are 29 and 48 bytes long, so the loop below puts the error at 77 places: 0 to
  // 28 in the league file and 29 to 76 in the bowler file.
  const std::string lda = "T,2,1\r\nA,B,C,D,E\r\nF,G,H,I,J\r\n";
  const std::string bda = "S1,G,M,A,1,2,3,4,5,6,7\r\nS2,G,M,F,1,2,3,4,5,6,7\r\n";
  // Serves the bytes one at a time and fails with EIO once `good` are read.
  auto failing_after = [](const std::string& bytes, long good) {
    // Builds an opener of the kind LeagueSource takes: it sets code to 0 for a successful open and
    // hands back the file. The error therefore comes from reading and not from opening.
    return [bytes, good](int& code) -> std::optional<OpenedFile> {
      code = 0;
      // The position sits behind a shared pointer because the reading lambda is not mutable and
      // could not change a captured number. Each open makes a new one, so a file opened again
      // starts from its first byte.
      auto served = std::make_shared<long>(0);
      OpenedFile file;
      file.items = std::make_unique<ItemReader>([bytes, good, served](char* buf, std::size_t) {
        // Checked before the end of the data, so a file whose limit falls within its bytes fails
        // and never seems to end there. With LONG_MAX as the limit this branch is not reached.
        if (*served >= good) {
          // Answers as read() does on a failure, with errno set and -1 returned; the test expects
          // it to come back as code 57.
          errno = EIO;
          return -1L;
        }
        // Zero bytes mean the end of the file, as with read().
        if (*served >= static_cast<long>(bytes.size())) return 0L;
        // One byte per call, whatever room the buffer has, so every item is put together over
        // several refills.
        buf[0] = bytes[static_cast<std::size_t>((*served)++)];
        return 1L;
      });
      return file;
    };
  };
  int last_step = 0;
  // Moves the error on by one byte per round. At 28 only the last LF of the league file is
  // lacking, and the load must still fail there and not go on to the bowler file.
  for (long n = 0; n < static_cast<long>(lda.size() + bda.size()); ++n) {
    SCOPED_TRACE("good bytes " + std::to_string(n));
    const bool in_league_file = n < static_cast<long>(lda.size());
    // Only one of the two files fails in a round; the other is served whole.
    LeagueSource source{
        failing_after(lda, in_league_file ? n : LONG_MAX),
        failing_after(bda, in_league_file ? LONG_MAX : n - static_cast<long>(lda.size()))};
    // Set by the callback given to LoadLeague, which has to run when the load gets to the bowler
    // file and not when the league file already failed.
    bool bowler_file_reached = false;
    LoadResult loaded = LoadLeague(source, [&] { bowler_file_reached = true; });
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.failure.code, 57);
    // The steps are compared by number, because the check needs their order and not just their
    // identity.
    const int step = location_number(loaded.failure.where);
    EXPECT_GE(step, last_step) << "a later error is never at an earlier step";
    last_step = step;
    EXPECT_EQ(bowler_file_reached, !in_league_file);
    EXPECT_EQ(loaded.failure.where == LoadStep::BowlerItem, !in_league_file);
  }
  // Shows that the loop went all the way to the bowler items; without it a load stuck at one early
  // step could satisfy the comparison above.
  EXPECT_EQ(last_step, location_number(LoadStep::BowlerItem));
}

// Loads six bowlers in three teams, then one bowler in one team, and looks in the second league
// for anything of the first.
TEST(LoadLeague, ASecondLoadOfASmallerLeagueLeavesNoTraceOfTheLarger) {
  TempDir dir;
  WriteFile("BIG.LDA", "BIG,3,2\r\nPIN PALS,,,,\r\nSPARES,,,,\r\nOLD TIMERS,,,,\r\n");
  std::string big;
  for (const char* team : {"PIN PALS", "SPARES", "OLD TIMERS"})
    for (int b = 1; b <= 2; ++b) big += Record(std::string("BIG") + team, "G", team, "150");
  WriteFile("BIG.BDA", big);
  WriteFile("SMALL.LDA", "SMALL,1,1\r\nSPARES,,,,\r\n");
  WriteFile("SMALL.BDA", Record("NEW", "G", "SPARES", "140"));

  // The large league is dropped as soon as it has loaded, so anything of it that appears below
  // would have been kept outside the result.
  ASSERT_TRUE(Load("BIG").ok());
  LoadResult small = Load("SMALL");
  ASSERT_TRUE(small.ok());
  const League& league = *small.league;
  EXPECT_EQ(league.bowler_count(), 1);
  EXPECT_EQ(TeamRows(league), std::vector<std::string>{"SPARES||||"});

  // The two teams found only in the large league must come back without bowlers, and SPARES, which
  // is in both, must hold just the new one.
  for (const char* team : {"PIN PALS", "OLD TIMERS", "SPARES"}) {
    SCOPED_TRACE(team);
    std::vector<std::string> chosen;
    for (std::size_t row : RosterOrder(league, team, true))
      chosen.emplace_back(league.bowler(row, League::kSurname));
    EXPECT_EQ(chosen, std::string(team) == "SPARES" ? std::vector<std::string>{"NEW"}
                                                    : std::vector<std::string>{});
  }
}

// Files named by their paths load as the same files found by the league's
// name; a path that is a folder or names nothing fails at its open.
TEST(LoadLeague, FilesByTheirPaths) {
  // Lower-case names with paths given in full: here the files are opened by what they are called
  // and no league name is involved.
  TempDir dir;
  WriteFile("x.lda", "T,1,1\r\nA,,,,\r\n");
  WriteFile("x.bda", Record("S", "G", "A", "150"));
  std::filesystem::create_directory("folder");
  LoadResult by_path = LoadLeague(LeagueFilesAt("x.lda", "x.bda"));
  ASSERT_TRUE(by_path.ok());
  EXPECT_EQ(by_path.league->bowler(0, League::kSurname), "S");
  // The bowler cases use a good league file, because its open comes first and would otherwise
  // decide the result. A folder gives 75 and a missing file 53, for either file.
  const struct {
    const char* lda;
    const char* bda;
    int code;
    LoadStep where;
  } cases[] = {{"folder", "x.bda", 75, LoadStep::LeagueOpen},
               {"none.lda", "x.bda", 53, LoadStep::LeagueOpen},
               {"x.lda", "folder", 75, LoadStep::BowlerOpen},
               {"x.lda", "none.bda", 53, LoadStep::BowlerOpen}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lda) + " " + c.bda);
    LoadResult loaded = LoadLeague(LeagueFilesAt(c.lda, c.bda));
    EXPECT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.failure.code, c.code);
    EXPECT_EQ(loaded.failure.where, c.where);
  }
}

// A league file that is no regular file is refused at its open, at once: a
// link to /dev/zero would never end, a FIFO without a writer would wait.
TEST(LoadLeague, SpecialFilesAreRefusedAtTheirOpen) {
  // The check must come before any read: if a FIFO were opened and waited on, this test would hang
  // and not fail.
  TempDir dir;
  WriteFile("GOOD.LDA", "T,1,1\r\nA,,,,\r\n");
  WriteFile("GOOD.BDA", Record("S", "G", "A", "150"));
  ASSERT_EQ(mkfifo("FIFO", 0600), 0);
  std::filesystem::create_directory("FOLDER");
  // /dev/null is told apart by its code. Read like an ordinary file it would be empty and give 62
  // at the title, so 75 shows that it was refused at the open.
  const struct {
    const char* what;
    const char* target;  // what the league file is a link to
  } specials[] = {{"/dev/zero", "/dev/zero"},
                  {"/dev/null", "/dev/null"},
                  {"a FIFO", "FIFO"},
                  {"a folder", "FOLDER"}};
  for (const auto& c : specials) {
    SCOPED_TRACE(c.what);
    // Clears the links of the round before, since create_symlink fails on a name that exists.
    // remove() takes away the link and not its target, and on the first round, with nothing there,
    // it simply returns false.
    std::filesystem::remove("L.LDA");
    std::filesystem::remove("L.BDA");
    std::filesystem::create_symlink(c.target, "L.LDA");
    std::filesystem::create_symlink("GOOD.BDA", "L.BDA");
    LoadResult as_league_file = Load("L");
    EXPECT_EQ(as_league_file.failure.code, 75);
    EXPECT_EQ(as_league_file.failure.where, LoadStep::LeagueOpen);
    // Both links are made anew with the roles exchanged, so that the good league file opens and
    // the refusal has to come from the bowler file.
    std::filesystem::remove("L.LDA");
    std::filesystem::remove("L.BDA");
    std::filesystem::create_symlink("GOOD.LDA", "L.LDA");
    std::filesystem::create_symlink(c.target, "L.BDA");
    LoadResult as_bowler_file = Load("L");
    EXPECT_EQ(as_bowler_file.failure.code, 75);
    EXPECT_EQ(as_bowler_file.failure.where, LoadStep::BowlerOpen);
    // The target itself is named here, without a link, so the refusal cannot depend on how the
    // file was reached.
    LoadResult by_path = LoadLeague(LeagueFilesAt(c.target, "GOOD.BDA"));
    EXPECT_EQ(by_path.failure.code, 75);
  }
}

// The sanitizer's allocator is not glibc's, and mallinfo2 does not see it.
#if defined(__SANITIZE_ADDRESS__)
#define PT_GLIBC_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Reached where the compiler has __has_feature, which GCC may lack. The inner #if stays apart from
// the test for the macro, because a preprocessor without __has_feature could not parse both in one
// condition.
#define PT_GLIBC_HEAP 0
#endif
#endif
#ifndef PT_GLIBC_HEAP
// Taken when neither branch above found the address sanitizer, including a compiler that has
// __has_feature but builds without it.
#define PT_GLIBC_HEAP 1
#endif

// The league in memory takes about its files' size: at most half as much
// again for ordinary records, twice for records of nothing but separators.
TEST(LoadLeague, MemoryFollowsTheFileSize) {
#if !PT_GLIBC_HEAP
  // Reported as skipped and not as passed, so a sanitizer run does not look as if memory had been
  // measured.
  GTEST_SKIP() << "heap use is measured with glibc's mallinfo2";
#else
  // Small blocks and mapped ones.
  auto heap_in_use = [] {
    // Both fields are needed: glibc serves large requests by mmap and counts them in hblkhd, so a
    // big table would be missing from uordblks alone.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
  };
  // 2000 teams of 6 give 12000 bowler records, enough for the league's own data to outweigh small
  // fixed costs.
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
  // Ten commas and CR LF make 12 bytes for eleven empty items. The limit of 2.0 therefore allows
  // about 24 bytes a record, or roughly two for each empty cell, so a cell kept as a string object
  // of its own would break it.
  for (int r = 0; r < 50000; ++r) empty_bda += ",,,,,,,,,,\r\n";
  // The limit is given per byte of file, so each case scales with its own input.
  const struct {
    const char* what;
    std::string lda, bda;
    double most_per_file_byte;
  } cases[] = {{"ordinary records", lda, bda, 1.5},
               {"empty items", "T,1,50000\r\nA,,,,\r\n", empty_bda, 2.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile("BIG.LDA", c.lda);
    WriteFile("BIG.BDA", c.bda);
    const double file_bytes = static_cast<double>(c.lda.size() + c.bda.size());
    malloc_trim(0);
    // Taken after the files are written, with the texts still in memory, so they weigh the same in
    // both readings and drop out of the difference.
    const double before = heap_in_use();
    LoadResult loaded = Load("BIG");
    ASSERT_TRUE(loaded.ok());
    // Measured while loaded is still in scope, since what the league holds is the quantity wanted.
    const double held = heap_in_use() - before;
    RecordProperty(std::string("bytes_per_file_byte, ") + c.what,
                   std::to_string(held / file_bytes));
    EXPECT_LE(held, c.most_per_file_byte * file_bytes)
        << "held " << held << " bytes for " << file_bytes << " bytes of files";
  }
#endif
}

// The demo league the project ships loads whole.
TEST(LoadLeague, TheDemoLeague) {
  // The demo files are copied into the temporary directory because Load looks in the current one.
  TempDir dir;
  for (const char* name : {"DEMO.LDA", "DEMO.BDA"}) {
    const std::string bytes = ReadFile(std::string(PT_DEMO_DIR) + "/" + name);
    // ReadFile gives an empty text for a file it cannot open, so this also catches a wrong
    // PT_DEMO_DIR.
    ASSERT_FALSE(bytes.empty()) << name;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Reading one past the last byte is allowed here: a std::string gives a null character at
      // its size, so a CR as the very last byte counts as a lone one.
      const bool lone_cr = bytes[i] == '\r' && bytes[i + 1] != '\n';
      // The test for the first byte has to come first, or the look back would index before the
      // start of the text.
      const bool lone_lf = bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
      EXPECT_FALSE(lone_cr || lone_lf) << name << ": lines end in CR LF; byte " << i;
    }
    WriteFile(name, bytes);
  }
  LoadResult loaded = Load("DEMO");
  ASSERT_TRUE(loaded.ok());
  EXPECT_NE(loaded.league->title.find(','), std::string::npos) << "the title holds a comma";
  EXPECT_EQ(loaded.league->teams.rows(), 8u);
  EXPECT_GT(loaded.league->bowlers.rows(), 0u);
}

// Every cell of the loaded league, one text per cell, for comparing loads.
std::vector<std::string> AllCells(const League& league) {
  // The title and the counts go in as texts too, so a single comparison of two vectors covers the
  // whole league.
  std::vector<std::string> cells = {league.title, std::to_string(league.team_count),
                                    std::to_string(league.bowlers_per_team)};
  for (const std::string& row : TeamRows(league)) cells.push_back(row);
  for (std::size_t r = 0; r < league.bowlers.rows(); ++r)
    for (int c = 0; c < League::kBowlerItems; ++c) cells.emplace_back(league.bowler(r, c));
  return cells;
}

// A league saved by a Unix editor (LF line ends), or half by one and half by
// a DOS one, loads as its CR LF original does.
TEST(LoadLeague, TheDemoLeagueWithAnyLineEnds) {
  // Which line ends of a CR LF file become lone LFs.
  const struct {
    const char* what;
    // Gets the line's number counted from 0 and says whether that line loses its CR. The lambdas
    // below capture nothing, so they convert to this plain pointer.
    bool (*to_lf)(std::size_t line);
  } styles[] = {
      {"CR LF", [](std::size_t) { return false; }},
      {"LF", [](std::size_t) { return true; }},
      {"mixed, line by line", [](std::size_t line) { return line % 2 == 1; }},
      {"mixed, halves", [](std::size_t line) { return line >= 20; }},
  };
  // Filled by the first style, which changes no line and so stands for the files as shipped; the
  // order of the table matters for that reason.
  std::vector<std::string> original;
  for (const auto& style : styles) {
    SCOPED_TRACE(style.what);
    TempDir dir;
    for (const char* name : {"DEMO.LDA", "DEMO.BDA"}) {
      std::string bytes = ReadFile(std::string(PT_DEMO_DIR) + "/" + name);
      std::size_t line = 0;
      // Erasing the CR leaves the LF at the same place, so going on from the next byte skips no
      // line end. The line number advances whether or not the CR was removed.
      for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
           at = bytes.find("\r\n", at + 1), ++line)
        if (style.to_lf(line)) bytes.erase(at, 1);
      WriteFile(name, bytes);
    }
    LoadResult loaded = Load("DEMO");
    ASSERT_TRUE(loaded.ok()) << loaded.failure.code;
    const std::vector<std::string> cells = AllCells(*loaded.league);
    if (original.empty()) original = cells;
    EXPECT_EQ(cells, original);
  }
  // Three header texts, eight teams and the eleven cells of one bowler: more than that proves that
  // at least two bowlers were compared and the equality above was not one of nearly empty leagues.
  EXPECT_GT(original.size(), 3u + 8u + 11u);
}

// A failed load names the file, the record and the item it stopped at, and
// says so in a sentence a secretary can act on.
TEST(LoadLeague, AFailureNamesItsFileRecordAndItem) {
  // Records count from 1, with 0 for the first line, while items count from 0 and the sentence
  // counts them from 1. The bowler record "S,G,M,A,1,2" has six items, so the missing one has
  // index 6 and is called the 7th, the average.
  const struct {
    const char* what;
    std::string lda, bda;
    LeagueFile file;
    long long record;
    // With item 0 missing nothing of the record is there, and the sentence says that the file ends
    // before the record, not in it.
    int item;
    const char* sentence;
  } cases[] = {
      {"the header ends after the title", "T\r\n", "", LeagueFile::League, 0, 1,
       "L.LDA ends in its first line, before the number of teams (code 62)"},
      {"a team short", "T,2,1\r\nA,B,C,D,E\r\nF,G,H,I\r\n", "", LeagueFile::League, 2, 4,
       "L.LDA ends in team record 2, before its 5th item (code 62)"},
      {"a bowler record short of its average", "T,1,2\r\nA,,,,\r\n",
       Record("S", "G", "A", "1") + "S,G,M,A,1,2\r\n", LeagueFile::Bowlers, 2, 6,
       "L.BDA ends in bowler record 2, before its 7th item (average) (code 62)"},
      {"a bowler record missing", "T,1,2\r\nA,,,,\r\n", Record("S", "G", "A", "1"),
       LeagueFile::Bowlers, 2, 0, "L.BDA ends before bowler record 2 (code 62)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadResult loaded = LoadLeague(LeagueBytes(c.lda, c.bda));
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.failure.file, c.file);
    EXPECT_EQ(loaded.failure.record, c.record);
    EXPECT_EQ(loaded.failure.item, c.item);
    EXPECT_EQ(DescribeLoadFailure(loaded.failure, "L.LDA", "L.BDA"), c.sentence);
  }
  // The directory is empty, so this is the failure of the open, which has a sentence without any
  // record or item.
  TempDir dir;
  EXPECT_EQ(DescribeLoadFailure(Load("L").failure, "L.LDA", "L.BDA"),
            "L.LDA is not in this folder (code 53)");
}

// A file written a record a line is refused when one of its lines holds more
// or fewer items than a record and so shifts the records after it; a file
// laid out any other way loads as its items say, however its lines fall.
TEST(LoadLeague, ALineThatShiftsTheRecordsOfAFileWrittenARecordALineStopsTheLoad) {
  const std::string lda = "T,2,2\r\nA,1,2,3,4\r\nB,5,6,7,8\r\n";
  const std::string bda = Record("S1", "G", "A", "100") + Record("S2", "G", "A", "110") +
                          Record("S3", "G", "B", "120") + Record("S4", "G", "B", "130") +
                          Record("S5", "G", "B", "140");  // past the count: never read
  // Changes the first match at or after the start of the given line, counted from 1. The text has
  // to be there: with no match, replace() would throw.
  auto at_line = [](std::string text, int line, const std::string& from, const std::string& to) {
    std::size_t start = 0;
    for (int l = 1; l < line; ++l) start = text.find("\r\n", start) + 2;
    text.replace(text.find(from, start), from.size(), to);
    return text;
  };
  auto all = [](std::string text, const std::string& from, const std::string& to) {
    // Going on behind the inserted text keeps a replacement from being searched again.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
    return text;
  };
  const struct {
    const char* what;
    std::string lda, bda;
    const char* sentence;  // nullptr: the league loads
  } cases[] = {
      {"an item too many", lda, at_line(bda, 2, "\r\n", ",EXTRA\r\n"),
       "L.BDA line 2 has 12 items; the file holds a record a line and a bowler record has 11, so "
       "every record after it is shifted (code 62)"},
      {"an item too few", lda, at_line(bda, 1, "M,", ""),
       "L.BDA line 1 has 10 items; the file holds a record a line and a bowler record has 11, so "
       "every record after it is shifted (code 62)"},
      {"an empty line", lda, at_line(bda, 3, "S3", "\r\nS3"),
       "L.BDA line 3 has 1 item; the file holds a record a line and a bowler record has 11, so "
       "every record after it is shifted (code 62)"},
      {"a team record an item long", "T,3,1\r\nA,1,2,3,4,X\r\nB,5,6,7,8\r\nC,1,2,3,4\r\n", bda,
       "L.LDA line 2 has 6 items; the file holds a record a line and a team record has 5, so "
       "every record after it is shifted (code 62)"},
      {"an item after the counts", "T,2,2,X\r\nA,1,2,3,4\r\nB,5,6,7,8\r\n", bda,
       "L.LDA line 1 has 4 items; the file holds a record a line and its first line has 3, so "
       "every record after it is shifted (code 62)"},
      {"the title alone on its line", "T\r\n2,2\r\nA,1,2,3,4\r\nB,5,6,7,8\r\n", bda, nullptr},
      {"a record over two lines", lda, at_line(bda, 2, "4113,", "4113\r\n"), nullptr},
      {"an item too many before the last record read", lda, at_line(bda, 3, "\r\n", ",EXTRA\r\n"),
       "L.BDA line 3 has 12 items; the file holds a record a line and a bowler record has 11, so "
       "every record after it is shifted (code 62)"},
      {"two records on one line", lda, at_line(bda, 2, "0\r\nS3", "0,S3"), nullptr},
      {"an item too many in the last record read: no record after it", lda,
       at_line(bda, 4, "\r\n", ",EXTRA\r\n"), nullptr},
      {"a short line past the records read", lda, bda + "JUNK,1\r\n" + Record("S5", "G", "A", "1"),
       nullptr},
      {"an item a line", lda, all(bda, ",", "\r\n"), nullptr},
      {"two records a line", lda, all(bda, "0\r\nS", "0,S"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadResult loaded = LoadLeague(LeagueBytes(c.lda, c.bda));
    // The sentence is printed when a league that should load does not, so the test's output tells
    // what the loader objected to.
    if (c.sentence == nullptr) {
      EXPECT_TRUE(loaded.ok()) << DescribeLoadFailure(loaded.failure, "L.LDA", "L.BDA");
      continue;
    }
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.failure.code, 62);
    EXPECT_EQ(DescribeLoadFailure(loaded.failure, "L.LDA", "L.BDA"), c.sentence);
  }
}

// The lines the reader tells as it reads come to what the reading of the
// items one by one does; a file with a quote is left to that (its items may
// hold a decimal comma).
TEST(LoadLeague, TheLinesToldAsTheFileIsReadAgreeWithItsItems) {
  // Eleven items, a whole bowler record, without a line end, so that each case can choose its own.
  const std::string line = "S,G,M,A,27,4113,150,201,540,12,0";
  // Puts the line end after every part, the last one included; the cases that want an unfinished
  // last line append it themselves.
  auto lines = [](std::initializer_list<std::string> parts, const std::string& end) {
    std::string text;
    for (const std::string& part : parts) text += part + end;
    return text;
  };
  const struct {
    const char* what;
    std::string bda;
    // False for a file with a quote: the tally is not asked about it, and the comparison below is
    // skipped.
    bool plain;
    bool shifted;
  } cases[] = {
      {"a record a line", lines({line, line, line, line}, "\r\n"), true, false},
      {"an item too many", lines({line, line + ",X", line, line}, "\r\n"), true, true},
      {"an item too few", lines({line.substr(2), line, line, line}, "\n"), true, true},
      {"an empty line", lines({line, "", line, line}, "\n"), true, true},
      {"a line of blanks", lines({line, "   ", line, line}, "\r\n"), true, true},
      {"empty lines, more than the records", lines({line, "", "", "", "", line, line}, "\n"), true,
       true},
      {"lines of blanks, more than the records",
       lines({line, "  ", " ", "  ", "   ", line, line}, "\r\n"), true, true},
      {"no line end at the end", lines({line, line, line}, "\n") + line, true, false},
      {"a comma and blanks at the end", lines({line, line, line}, "\n") + line + ", ", true, false},
      {"blanks at the end", lines({line, line, line, line}, "\n") + "  ", true, false},
      {"an item a line", lines({line, line}, ",\n"), true, false},
      {"a byte-order mark", "\xEF\xBB\xBF" + lines({line, line + ",X", line, line}, "\n"), true,
       true},
      {"a CR alone", lines({line, line + ",X", line}, "\r"), true, true},
      {"a quote", lines({line, "\"S\"" + line.substr(1), line}, "\n"), false, false},
      {"code 26", lines({line, line + ",X", line}, "\n") + "\x1A" + line, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No items before the records, eleven to a record and three records, 33 items in all. Both
    // ways of reading get the same shape, so their answers can be compared.
    const RecordShape shape{0, League::kBowlerItems, 3 * League::kBowlerItems,
                            League::kBowlerAverage};
    LineTally told(shape);
    ItemReader reader(StreamOfBytes(c.bda)());
    // The mark is passed before the tally is attached, so that the telling starts with the first
    // line's own text.
    reader.skip_byte_order_mark();
    reader.tell_lines(&told);
    // The tally fills while the reader runs, so its answers are only asked for after this.
    // Reaching the end gives 62, the same code a load reports for a file that ends.
    EXPECT_EQ(reader.read_to_end(), 62);
    ASSERT_EQ(!reader.read_quoted(), c.plain);
    if (!c.plain) continue;
    // A second, separate reading of the same bytes, item by item, which serves as the reference
    // for the tally.
    const Layout read = LayoutOf(StreamOfBytes(c.bda), NumberItems{}, shape);
    EXPECT_EQ(told.by_line(), read.by_line);
    EXPECT_EQ(read.shifted.has_value(), c.shifted);
    // The tally is asked for a shifted line only if it found the file to be a record a line;
    // otherwise it counts as having none.
    const std::optional<ShiftedLine> quick = told.by_line() ? told.shifted() : std::nullopt;
    // Both must agree on whether there is such a line before either one is dereferenced.
    ASSERT_EQ(quick.has_value(), read.shifted.has_value());
    if (read.shifted) {
      EXPECT_EQ(quick->line, read.shifted->line);
      EXPECT_EQ(quick->items, read.shifted->items);
    }
  }
}

// A quoted average with a decimal comma reads as far as its number goes; the
// load tells its line and text.
TEST(LoadLeague, AnAverageWithADecimalCommaIsToldWithItsLine) {
  // The quotes keep "152,4" together as one item. Unquoted it would be two, and the record would
  // have twelve.
  const std::string bda = Record("S1", "G", "A", "100") + Record("S2", "G", "A", "\"152,4\"") +
                          Record("S3", "G", "A", "\"1,5 OR SO\"");
  const LoadResult loaded = LoadLeague(LeagueBytes("T,1,3\r\nA,,,,\r\n", bda));
  ASSERT_TRUE(loaded.ok());
  // The number ends at the comma, so 152 is used although 152.4 was meant; that is the reason for
  // the warning.
  EXPECT_EQ(text_number(loaded.league->bowler(1, League::kBowlerAverage)), 152.0f);
  // The second and third averages are told and the plain 100 of the first is not.
  ASSERT_EQ(loaded.comma_averages.size(), 2u);
  EXPECT_EQ(loaded.comma_averages[0].line, 2);
  EXPECT_EQ(loaded.comma_averages[0].text, "152,4");
  EXPECT_EQ(loaded.comma_averages[1].line, 3);
  EXPECT_EQ(CommaAverageNote(loaded.comma_averages[0], "L.BDA"),
            "ptsheet: L.BDA line 2: warning: the average \"152,4\" is written with a decimal "
            "comma and read as 152; write 152.4");
  // The first bowler's is told too: a bowler file has no items before its records.
  const LoadResult first = LoadLeague(LeagueBytes(
      "T,1,2\r\nA,,,,\r\n", Record("S1", "G", "A", "\"140,5\"") + Record("S2", "G", "A", "100")));
  ASSERT_TRUE(first.ok());
  ASSERT_EQ(first.comma_averages.size(), 1u);
  EXPECT_EQ(first.comma_averages[0].line, 1);
}

// The note a failed load leaves names the command that lists every problem,
// with the league as the user named it, quoted for the shell where needed.
TEST(LoadLeague, AFailureNoteNamesTheCheckCommand) {
  // Any failure would do here; this one stops in the header, so the empty bowler file plays no
  // part.
  const LoadResult loaded = LoadLeague(LeagueBytes("T\r\n", ""));
  ASSERT_FALSE(loaded.ok());
  // A name is quoted only if the shell would read something in it. For JOE'S the quoted text is
  // closed, an escaped quote added and the quoting opened again, giving 'JOE'\''S'.
  const struct {
    const char* league;
    const char* command;
  } cases[] = {
      {"DEMO", "ptsheet --check-league DEMO"},
      {"../leagues/Winter.lda", "ptsheet --check-league ../leagues/Winter.lda"},
      {"MY LEAGUE", "ptsheet --check-league 'MY LEAGUE'"},
      {"JOE'S", "ptsheet --check-league 'JOE'\\''S'"},
      {"$(rm)", "ptsheet --check-league '$(rm)'"},
  };
  for (const auto& c : cases) {
    const std::string note = LoadFailureNote(loaded.failure, "L.LDA", "L.BDA", c.league);
    EXPECT_EQ(note, std::string("ptsheet: L.LDA ends in its first line, before the number of "
                                "teams (code 62). To list every problem of the league: ") +
                        c.command);
  }
}

// An editor's UTF-8 byte-order mark at the start of either file is no part
// of the league; the same bytes anywhere else are read as they stand.
TEST(LoadLeague, AByteOrderMarkAtTheStartIsSkipped) {
  const std::string mark = "\xEF\xBB\xBF";
  // The quoted title makes a mark that was left in place visible: the quote would no longer begin
  // the item, and the title would break at its comma.
  const std::string lda = "\"T, A\",1,1\r\nPIN PALS,,,,\r\n";
  const std::string bda = Record("S", "G", "PIN PALS", "150");
  const LoadResult plain = LoadLeague(LeagueBytes(lda, bda));
  const LoadResult marked = LoadLeague(LeagueBytes(mark + lda, mark + bda));
  ASSERT_TRUE(plain.ok() && marked.ok());
  EXPECT_EQ(AllCells(*marked.league), AllCells(*plain.league));
  EXPECT_EQ(marked.league->title, "T, A");

  // The blank moves the mark off the first byte. Being outside quotes, the blank itself is
  // dropped, and the mark's three bytes stay in front of the surname.
  const LoadResult inside = LoadLeague(LeagueBytes(lda, " " + mark + bda));
  ASSERT_TRUE(inside.ok());
  EXPECT_EQ(inside.league->bowler(0, League::kSurname), mark + "S");
}

// A surname of 127, 128 or 129 bytes (either side of a cell length's second
// byte) loads whole, and the items after it keep their places.
TEST(LoadLeague, NamesEitherSideOf128BytesLoadWhole) {
  for (const std::size_t length : {127u, 128u, 129u}) {
    SCOPED_TRACE(std::to_string(length) + " bytes");
    TempDir dir;
    // The last byte differs from the others, so a name that lost its end is told from a whole one.
    const std::string surname = std::string(length - 1, 'S') + "Z";
    WriteFile("L.LDA", "T,1,2\r\nA,,,,\r\n");
    WriteFile("L.BDA", Record(surname, "ADA", "A", "150") + Record("NEXT", "BO", "A", "160"));
    LoadResult loaded = Load("L");
    ASSERT_TRUE(loaded.ok());
    const League& league = *loaded.league;
    ASSERT_EQ(league.bowlers.rows(), 2u);
    EXPECT_EQ(league.bowler(0, League::kSurname), surname);
    EXPECT_EQ(league.bowler(0, League::kGivenName), "ADA");
    EXPECT_EQ(league.bowler(0, League::kBowlerTeam), "A");
    EXPECT_EQ(league.bowler(0, League::kBowlerAverage), "150");
    EXPECT_EQ(league.bowler(1, League::kSurname), "NEXT");
    // Both bowlers must be found under their team, with the average of 150 before that of 160,
    // which depends on every cell after the long name being read from its right place.
    EXPECT_EQ(RosterOrder(league, "A", true), (std::vector<std::size_t>{0, 1}));
  }
}

// The files are closed once the league is read, whether the load succeeded
// or failed at a record.
TEST(LoadLeague, NoFileIsHeldOpenAfterALoad) {
  // Lists what each descriptor of this process points to. Reading the directory needs a descriptor
  // too, but one is open in both listings, so the counts still compare.
  const auto open_fds = [] {
    std::vector<std::string> targets;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      // The error is taken as a value, so a descriptor that cannot be resolved gives an empty text
      // and does not end the test with an exception.
      std::error_code error;
      targets.push_back(std::filesystem::read_symlink(fd.path(), error).string());
    }
    return targets;
  };
  TempDir dir;
  WriteFile("GOOD.LDA", "T,1,1\r\nA,,,,\r\n");
  WriteFile("GOOD.BDA", Record("S", "G", "A", "150"));
  WriteFile("BAD.LDA", "T,1,2\r\nA,,,,\r\n");
  WriteFile("BAD.BDA", Record("S", "G", "A", "150"));  // one record of the two
  for (const char* name : {"GOOD", "BAD"}) {
    SCOPED_TRACE(name);
    const std::size_t before = open_fds().size();
    // Kept in scope past the second listing, so a file still held by the result itself would be
    // found.
    const LoadResult loaded = Load(name);
    EXPECT_EQ(loaded.ok(), std::string(name) == "GOOD");
    const std::vector<std::string> after = open_fds();
    EXPECT_EQ(after.size(), before);
    for (const std::string& target : after)
      EXPECT_EQ(target.find(name), std::string::npos) << "still open: " << target;
  }
}

// A league as an editor of each kind saves it: the league holds the same
// CP437 text whichever the files' characters and line ends, each file
// decided on its own.
TEST(LoadLeague, EachFileIsReadInItsOwnCharacters) {
  // Accents and box lines together: the three-byte box sequences settle the league file as UTF-8,
  // while the bowler file has only two-byte letters to go by.
  const std::string lda = "╔══╗ LIGUE D'ÉTÉ ╚══╝,2,1\nCAFÉ CRêME,,,,\nLES QUILLES,,,,\n";
  const std::string bda =
      Record("COTÉ", "ÉLISE", "CAFÉ CRêME", "150") + Record("ÇELIK", "BJÖRN", "LES QUILLES", "160");
  const std::string mark = "\xEF\xBB\xBF";
  // Adds a CR only where an LF has none before it, because the records already end in CR LF. After
  // an insertion the LF stands at the next byte, so the search moves on by two.
  auto crlf = [](std::string text) {
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
      if (at == 0 || text[at - 1] != '\r') text.insert(at, "\r");
    return text;
  };
  const struct {
    const char* what;
    std::string lda, bda;
  } cases[] = {
      {"CP437, box lines in the title", ToCp437(lda), ToCp437(bda)},
      {"UTF-8, LF", lda, bda},
      {"UTF-8, CR LF", crlf(lda), crlf(bda)},
      {"UTF-8 with the mark, LF", mark + lda, mark + bda},
      {"UTF-8 with the mark, CR LF", mark + crlf(lda), mark + crlf(bda)},
      {"a CP437 league file, a UTF-8 bowler file", ToCp437(lda), bda},
      {"a UTF-8 league file, a CP437 bowler file", lda, ToCp437(bda)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadResult loaded = LoadLeague(LeagueBytes(c.lda, c.bda));
    ASSERT_TRUE(loaded.ok()) << DescribeLoadFailure(loaded.failure, "L.LDA", "L.BDA");
    const League& league = *loaded.league;
    // One expectation for all seven cases: É is byte 90 in CP437, and the box corners and lines
    // are single bytes too, whichever encoding the file came in.
    EXPECT_EQ(league.title, "\xC9\xCD\xCD\xBB LIGUE D'\x90T\x90 \xC8\xCD\xCD\xBC");
    EXPECT_EQ(league.team_name(0), "CAF\x90 CR\x88ME");
    EXPECT_EQ(league.bowler(0, League::kSurname), "COT\x90");
    EXPECT_EQ(league.bowler(0, League::kGivenName), "\x90LISE");
    EXPECT_EQ(league.bowler(0, League::kBowlerTeam), "CAF\x90 CR\x88ME");
    // The literal is split because E is a hexadecimal digit and would otherwise be taken into the
    // escape before it.
    EXPECT_EQ(league.bowler(1, League::kSurname),
              "\x80"
              "ELIK");
    EXPECT_EQ(league.bowler(1, League::kGivenName), "BJ\x99RN");
    EXPECT_EQ(league.bowler(1, League::kBowlerAverage), "160");
  }
}

// A character CP437 cannot hold stops the load where it stands, naming the
// file, its line, the record and item, the character and what CP437 has.
TEST(LoadLeague, ACharacterCp437LacksStopsTheLoad) {
  const std::string lda = "SUNNY LEAGUE,2,2\r\nLES QUILLES,,,,\r\nPIN PALS,,,,\r\n";
  std::string bda;
  // Four records, as many as 2 x 2 asks for. The É in each given name is in CP437, so it never
  // stops a load by itself.
  for (int r = 1; r <= 4; ++r) bda += Record("S" + std::to_string(r), "ÉLISE", "PIN PALS", "150");
  // Changes only the first match, so one character in one record is at fault and its line is
  // known.
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  const struct {
    const char* what;
    std::string lda, bda;
    LoadStep where;
    const char* sentence;
  } cases[] = {
      {"a capital in a surname", lda, replaced(bda, "S3", "CÔTÉ"), LoadStep::BowlerItem,
       "L.BDA line 3, bowler record 3 (surname): Ô (U+00D4) is not in code page 437, which the "
       "league is read in: write O or ô instead (code 5)"},
      {"a small letter in a team item", lda,
       replaced(bda, "S2,ÉLISE,M,PIN PALS", "S2,ÉLISE,M,PIN PAŁS"), LoadStep::BowlerItem,
       "L.BDA line 2, bowler record 2 (team): Ł (U+0141) is not in code page 437, which the "
       "league is read in: write L instead (code 5)"},
      {"a typographic quote in the title", replaced(lda, "SUNNY", "SUNNY’S"), bda,
       LoadStep::LeagueTitle,
       "L.LDA line 1, the first line (title): ’ (U+2019) is not in code page 437, which the "
       "league is read in: write ' instead (code 5)"},
      {"a sign with no stand-in in a team name", replaced(lda, "PIN PALS", "PIN € PALS"), bda,
       LoadStep::LeagueTeamItem,
       "L.LDA line 3, team record 2 (team name): € (U+20AC) is not in code page 437, which the "
       "league is read in: write it otherwise (code 5)"},
      {"the first team record: its own line, not the title's",
       replaced(lda, "LES QUILLES", "LES QU\u00CELLES"), bda, LoadStep::LeagueTeamItem,
       "L.LDA line 2, team record 1 (team name): \u00CE (U+00CE) is not in code page 437, which "
       "the league is read in: write I or \u00EE instead (code 5)"},
      {"an accent written after its letter", lda, replaced(bda, "S2,ÉLISE", "S2,E\u0301LISE"),
       LoadStep::BowlerItem,
       "L.BDA line 2, bowler record 2 (given name): the character U+0301 is not in code page "
       "437, which the league is read in: it is an accent written after its letter (E and U+0301 "
       "for É): write the letter with its accent as one character (É), as code page 437 has it, "
       "or the letter alone (code 5)"},
      {"a control character, named by its number only", lda,
       "\xEF\xBB\xBF" + replaced(bda, "S1", "S\xC2\x85"), LoadStep::BowlerItem,
       "L.BDA line 1, bowler record 1 (surname): the character U+0085 is not in code page 437, "
       "which the league is read in: write it otherwise (code 5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadResult loaded = LoadLeague(LeagueBytes(c.lda, c.bda));
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.failure.code, 5);
    EXPECT_EQ(loaded.failure.where, c.where);
    EXPECT_EQ(DescribeLoadFailure(loaded.failure, "L.LDA", "L.BDA"), c.sentence);
  }
  // The note on the terminal and the command line's message.
  const LoadResult loaded = LoadLeague(LeagueBytes(lda, replaced(bda, "S3", "CÔTÉ")));
  EXPECT_EQ(LoadFailureNote(loaded.failure, "SUNNY.LDA", "SUNNY.BDA", "SUNNY"),
            "ptsheet: SUNNY.BDA line 3, bowler record 3 (surname): Ô (U+00D4) is not in code "
            "page 437, which the league is read in: write O or ô instead (code 5). To list every "
            "problem of the league: ptsheet --check-league SUNNY");
  // Past the records the league reads, the character is never read.
  const LoadResult past = LoadLeague(LeagueBytes(lda, bda + Record("CÔTÉ", "A", "PIN PALS", "1")));
  // The fifth record lies past the four that are read, so its Ô must not stop the load.
  EXPECT_TRUE(past.ok());
}

// The league's settings may say what the files are: CP437 reads the bytes as
// they stand, UTF-8 converts them and refuses bytes that are not UTF-8.
TEST(LoadLeague, TheSettingsMayNameTheFilesCharacters) {
  // Both files have just two-byte letters beyond ASCII, so without a setting the loader has to
  // recognise them as letters.
  const std::string lda = "ÉTÉ,1,1\r\nA,,,,\r\n";
  const std::string bda = Record("ÇELIK", "G", "A", "150");
  const struct {
    const char* what;
    std::string lda, bda;
    FileEncoding encoding;
    std::string title;     // when it loads
    // Null where the load must succeed; only one of title and sentence is looked at in a case.
    const char* sentence;  // when it does not
  } cases[] = {
      {"UTF-8 files, decided", lda, bda, FileEncoding::Detect, "\x90T\x90", nullptr},
      {"UTF-8 files, said to be UTF-8", lda, bda, FileEncoding::Utf8, "\x90T\x90", nullptr},
      {"UTF-8 files, said to be CP437", lda, bda, FileEncoding::Cp437, "ÉTÉ", nullptr},
      {"CP437 files, decided", ToCp437(lda), ToCp437(bda), FileEncoding::Detect, "\x90T\x90",
       nullptr},
      {"CP437 files, said to be CP437", ToCp437(lda), ToCp437(bda), FileEncoding::Cp437,
       "\x90T\x90", nullptr},
      {"CP437 files, said to be UTF-8", ToCp437(lda), ToCp437(bda), FileEncoding::Utf8, "",
       "L.LDA line 1, the first line (title): the bytes 90 are not UTF-8, which the league's "
       "settings say it is (encoding = \"UTF-8\"): save the file as UTF-8, or set encoding = "
       "\"CP437\" (code 5)"},
      {"CP437 after the mark, decided", "\xEF\xBB\xBF" + ToCp437(lda), bda, FileEncoding::Detect,
       "",
       "L.LDA line 1, the first line (title): the bytes 90 are not UTF-8, which the "
       "byte-order mark at the file's start says it is: remove the mark, or save the file as "
       "UTF-8 (code 5)"},
      {"the mark, said to be CP437", "\xEF\xBB\xBF" + ToCp437(lda), ToCp437(bda),
       FileEncoding::Cp437, "\x90T\x90", nullptr},
  };
  // A stated CP437 leaves UTF-8 bytes unconverted, so the title stays as typed. A mark at the
  // start binds the file to UTF-8 when the loader decides, but is merely skipped when CP437 is
  // stated.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadResult loaded = LoadLeague(LeagueBytes(c.lda, c.bda, c.encoding));
    if (c.sentence) {
      ASSERT_FALSE(loaded.ok());
      EXPECT_EQ(DescribeLoadFailure(loaded.failure, "L.LDA", "L.BDA"), c.sentence);
      continue;
    }
    ASSERT_TRUE(loaded.ok()) << DescribeLoadFailure(loaded.failure, "L.LDA", "L.BDA");
    EXPECT_EQ(loaded.league->title, c.title);
    // The UTF-8 bytes come through untouched only where CP437 was stated for a UTF-8 bowler file.
    // There the surname is the first six bytes, two for Ç and four for ELIK; in the other cases Ç
    // has become byte 80.
    EXPECT_EQ(loaded.league->bowler(0, League::kSurname),
              c.encoding == FileEncoding::Cp437 && c.bda == bda ? bda.substr(0, 6)
                                                                : std::string("\x80"
                                                                              "ELIK"));
  }
  // Files on disk are read so too.
  TempDir dir;
  WriteFile("U.LDA", lda);
  WriteFile("U.BDA", bda);
  // Detection and a stated UTF-8 must lead to the same league here, whether the files are found by
  // name or by path.
  for (const FileEncoding encoding : {FileEncoding::Detect, FileEncoding::Utf8}) {
    const LoadResult named = LoadLeague(LeagueFilesNamed("U", encoding));
    const LoadResult at = LoadLeague(LeagueFilesAt("U.LDA", "U.BDA", encoding));
    ASSERT_TRUE(named.ok() && at.ok());
    EXPECT_EQ(named.league->title, "\x90T\x90");
    EXPECT_EQ(AllCells(*at.league), AllCells(*named.league));
  }
}

}  // namespace
}  // namespace pt::sheet
