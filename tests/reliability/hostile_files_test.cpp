// Hand-made hostile league files through the whole program: the league
// prompt, the two reads and what comes next. A file that is not there sends
// the operator back to "PRESS RETURN TO START", every other failure shows its
// message and ends the program, a file that can be read opens the print menu.
// Never a crash or a hang, and never memory that grows with a count the file
// cannot back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "reliability/heap_peak.h"
#include "sheet/flow_fixture.h"

namespace pt::sheet::testing {
namespace {

using reliability::HeapPeak;

// A directory entry of the test's folder: a file with these bytes, or a
// directory when there are none.
struct Entry {
  // Entries are created in the order listed and under exactly this spelling, so a case can put
  // down a name in small letters.
  std::string name;
  // An empty string still makes a file, one of no bytes; only std::nullopt makes a directory.
  // EmptyLeagueFile and DirectoryNamedLikeTheLeagueFile differ in just this and expect different
  // messages.
  std::optional<std::string> bytes;
};

// Where the program stands once the script is used up. The value also decides whether the script
// gets a further ENTER and which screen the test looks for.
enum class Next { PrintMenu, PressReturnToStart, Ended };

// One set of files with the outcome it must have. The name becomes part of the test's name, so it
// has to be unique and made of letters and digits.
struct HostileCase {
  const char* name;
  std::vector<Entry> entries;
  // The messages after the league name was typed, exactly, in order.
  std::vector<std::string> shown;
  Next next;
  // Runs after the common checks, whatever the outcome; left null, it is skipped.
  std::function<void(const SheetProgram&)> check = nullptr;  // more about the loaded league
};

// GoogleTest finds this overload through the type's namespace and prints the name where it would
// otherwise dump the raw bytes of the object.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const std::string kReadingLeague = "READING LEAGUE DATA";
const std::string kReadingBowlers = "READING BOWLER DATA";
const std::string kPrintMenu = "SELECT OUTPUT DEVICE";

// The location number in the text pins down which read ran out of data, so a load that stops one
// item too early or too late fails the comparison.
std::string Error62At(Loc loc) {
  return "ERROR 62 @ LINE  " + std::to_string(location_number(loc)) + " - PRESS RETURN";
}
// The text for a directory standing where a file is expected. It carries no location, unlike the
// text for error 62.
const std::string kAccessError = "PATH/FILE ACCESS ERROR - PRESS RETURN";

// One bowler record of eleven items for team A.
const std::string kRecord = "SURNAME,GIVEN,,A,,,150,,,,\r\n";

std::string Times(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// 1 << 20 is 1,048,576 characters, with no comma, quote or line end among them, so the whole
// string reads as one item.
const std::string kMegabyte(1 << 20, 'M');

// A literal with its NUL bytes.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the literal's closing NUL, hence N - 1. Building the string from the bare pointer
  // would stop at the first NUL, and a literal starting with \0 would come out empty.
  return std::string(text, N - 1);
}

// Both files are read, the print menu follows.
const std::vector<std::string> kLoaded = {kReadingLeague, kReadingBowlers, kPrintMenu};
// The bowler message is absent from the list, so a case using this also requires that the program
// never gets as far as the bowler file.
std::vector<std::string> LeagueFails(const std::string& message) {
  return {kReadingLeague, message};
}
// The league file has been read to its end here; the message belongs to the bowler file.
std::vector<std::string> BowlersFail(const std::string& message) {
  return {kReadingLeague, kReadingBowlers, message};
}

class HostileFileTest : public FlowTest, public ::testing::WithParamInterface<HostileCase> {};

// Puts down the case's files, plays the operator's keys against the whole program, then compares
// the messages, the final screen, the state left behind and the memory used with what the case
// expects.
TEST_P(HostileFileTest, GivesTheMessageAndTheNextScreen) {
  const HostileCase& c = GetParam();
  // Directories add nothing to this sum, from which both memory bounds below are worked out.
  std::size_t file_bytes = 0;
  for (const Entry& e : c.entries) {
    if (e.bytes) {
      WriteFile(e.name, *e.bytes);
      file_bytes += e.bytes->size();
    } else {
      std::filesystem::create_directory(e.name);
    }
  }
  // RETURN at the title, the league name, and RETURN for a message.
  std::string script = "ENTER LEAGUE ENTER";
  // This ENTER answers the error message. A case that reaches the print menu shows no message, and
  // the key would go to the menu instead.
  if (c.next != Next::PrintMenu) script += " ENTER";

  bool ended = false;
  long long peak = 0;
  {
    // The constructor sets the counters to zero and the destructor stops the counting, so the
    // block limits the measurement to the run. The case's own strings exist already and are not
    // counted; the peak has to be copied out before the block closes.
    HeapPeak heap;
    ended = RunScript(script);
    peak = heap.bytes();
  }

  // What came before the typed name is of no interest. The check for end() has to stop the test
  // here, since typed + 1 would not be a valid iterator otherwise.
  const auto typed = std::find(backend.messages.begin(), backend.messages.end(), "FILENAME:LEAGUE");
  ASSERT_NE(typed, backend.messages.end()) << Dump();
  std::vector<std::string> shown(typed + 1, backend.messages.end());
  std::vector<std::string> wanted = c.shown;
  // The cases leave this prompt out of their lists. For NoBowlerFile the full sequence is the two
  // reading messages, FILE NOT FOUND and then this prompt.
  if (c.next == Next::PressReturnToStart) wanted.push_back("PRESS RETURN TO START");
  EXPECT_EQ(shown, wanted) << Dump();

  switch (c.next) {
    case Next::PrintMenu:
      EXPECT_FALSE(ended) << Dump();
      EXPECT_EQ(BoxMessage(), kPrintMenu) << Dump();
      // The menu has to be waiting in the mode that reports and ends.
      EXPECT_EQ(backend.trap_mode_at_last_read, TrapMode::ReportAndEnd);
      break;
    case Next::PressReturnToStart:
      EXPECT_FALSE(ended) << Dump();
      EXPECT_EQ(BoxMessage(), "PRESS RETURN TO START") << Dump();
      break;
    case Next::Ended:
      EXPECT_TRUE(ended) << Dump();
      EXPECT_EQ(Text(1, 1, 26), "Captain sheet maker ended.") << Dump();
      break;
  }
  // These hold for every outcome: an error that was shown is no longer pending, and a read that
  // failed midway has still given up its channel.
  EXPECT_EQ(p.Dialogs.ErrorCode, 0);
  EXPECT_FALSE(con.channel_open(1));
  if (c.check) c.check(p);

  // What the load holds, and held at its most, follows the files, not the counts.
  const long long bound = (64 << 10) + 40 * static_cast<long long>(file_bytes);
  // In TeamCount1E9InAShortFile the files have 23 + 28 = 51 bytes, so the bound is 65,536 + 40 x
  // 51 = 67,576 bytes. Setting aside even one byte for each of the claimed 1E9 teams would break
  // it.
  EXPECT_LE(static_cast<long long>(p.LoadedLeague.bytes_held()), bound);
  if (HeapPeak::kMeasures) {
    // The allowance is a whole megabyte here because the peak covers everything the run allocates,
    // not just the league.
    EXPECT_LE(peak, (1 << 20) + 40 * static_cast<long long>(file_bytes));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileFileTest,
    ::testing::Values(
        HostileCase{"TeamCount1E30",
                    {{"LEAGUE.LDA", "T,1E30,1\r\nA,,,,\r\n"}, {"LEAGUE.BDA", kRecord}},
                    LeagueFails(Error62At(Loc::LeagueTeamItem)),
                    Next::Ended},
        HostileCase{"TeamCountMinus5",
                    {{"LEAGUE.LDA", "T,-5,3\r\n"}, {"LEAGUE.BDA", ""}},
                    kLoaded,
                    Next::PrintMenu,
                    [](const SheetProgram& p) {
                      // A negative count is kept as read and simply asks for no items: the file
                      // has no team lines, and -5 x 3 = -15 bowlers are satisfied by an empty
                      // bowler file.
                      EXPECT_EQ(p.LoadedLeague.team_count, -5);
                      EXPECT_EQ(p.LoadedLeague.bowler_count(), -15);
                    }},
        HostileCase{"CountsOfNaNText",
                    {{"LEAGUE.LDA", "T,NaN,NaN\r\nA,,,,\r\n"}, {"LEAGUE.BDA", ""}},
                    kLoaded,
                    Next::PrintMenu,
                    [](const SheetProgram& p) {
                      // The text is not a number and counts as 0; it must not turn into a
                      // floating-point NaN. With no teams wanted, the team line stays unread.
                      EXPECT_EQ(p.LoadedLeague.team_count, 0);
                      EXPECT_EQ(p.LoadedLeague.bowlers_per_team, 0);
                    }},
        // 2.5 x 5 = 12.5 records, read as 12: twelve are enough, eleven are not.
        HostileCase{
            "TeamCount2Point5",
            {{"LEAGUE.LDA", "T,2.5,5\r\nA,,,,\r\nB,,,,\r\n"}, {"LEAGUE.BDA", Times(kRecord, 12)}},
            kLoaded,
            Next::PrintMenu,
            [](const SheetProgram& p) { EXPECT_EQ(p.LoadedLeague.bowler_count(), 12); }},
        HostileCase{
            "TeamCount2Point5OneRecordShort",
            {{"LEAGUE.LDA", "T,2.5,5\r\nA,,,,\r\nB,,,,\r\n"}, {"LEAGUE.BDA", Times(kRecord, 11)}},
            BowlersFail(Error62At(Loc::BowlerItem)),
            Next::Ended},
        HostileCase{"TeamCount1E9InAShortFile",
                    {{"LEAGUE.LDA", "T,1E9,1\r\nA,,,,\r\nB,,,,\r\n"}, {"LEAGUE.BDA", kRecord}},
                    LeagueFails(Error62At(Loc::LeagueTeamItem)),
                    Next::Ended},
        HostileCase{"BowlerCount1E9InAShortFile",
                    {{"LEAGUE.LDA", "T,1,1E9\r\nA,,,,\r\n"}, {"LEAGUE.BDA", Times(kRecord, 3)}},
                    BowlersFail(Error62At(Loc::BowlerItem)),
                    Next::Ended},
        HostileCase{"ItemsOfAMegabyte",
                    {{"LEAGUE.LDA", kMegabyte + ",1,1\r\nA,\"" + kMegabyte + "\",,,\r\n"},
                     {"LEAGUE.BDA", kMegabyte + ",G,,A,,,150,,,," + kMegabyte + "\r\n"}},
                    kLoaded,
                    Next::PrintMenu,
                    [](const SheetProgram& p) {
                      // The long items are the title, a quoted team item and the last of the
                      // eleven bowler items. Comparing sizes keeps a failure down to two numbers.
                      EXPECT_EQ(p.LoadedLeague.title.size(), kMegabyte.size());
                      EXPECT_EQ(p.LoadedLeague.teams.cell(0, 1).size(), kMegabyte.size());
                      EXPECT_EQ(p.LoadedLeague.bowler(0, 10).size(), kMegabyte.size());
                    }},
        HostileCase{"BinaryBytesAndNul",
                    {{"LEAGUE.LDA", Bytes("\0T\xff\x01\x7f,1,1\r\n\"\0A\x80\",\x01,\xfe,,\r\n")},
                     {"LEAGUE.BDA", Bytes("\0,\0,\0,A,\x1b[2J,\x07,\0,\x08,\x9b,\xff,\0\r\n")}},
                    kLoaded,
                    Next::PrintMenu,
                    [](const SheetProgram& p) {
                      // All five bytes survive, the leading NUL included.
                      EXPECT_EQ(p.LoadedLeague.title, Bytes("\0T\xff\x01\x7f"));
                      // The quotes around the item are dropped, the three bytes between them kept.
                      EXPECT_EQ(p.LoadedLeague.team_name(0), Bytes("\0A\x80"));
                      EXPECT_EQ(p.LoadedLeague.bowler(0, League::kBowlerTeam), "A");
                    }},
        HostileCase{"LoneCarriageReturns",
                    {{"LEAGUE.LDA", "T\r1\r1\rA\r\r\r\r\r"},
                     {"LEAGUE.BDA", "S\rG\r\rA\r\r\r100\r\r\r\r\r"}},
                    kLoaded,
                    Next::PrintMenu,
                    [](const SheetProgram& p) {
                      // Each carriage return ends one item: after A the first closes the name and
                      // the other four give empty items, which makes the five a team needs.
                      EXPECT_EQ(p.LoadedLeague.team_name(0), "A");
                      // The seventh item; the four empty ones after it complete the record's
                      // eleven.
                      EXPECT_EQ(p.LoadedLeague.bowler(0, League::kBowlerAverage), "100");
                    }},
        // Line feeds alone end lines as CR LF does (a Unix editor saved it).
        HostileCase{"LineFeedsWithoutCarriageReturns",
                    {{"LEAGUE.LDA", "T\n1\n1\nA,,,,\n"}, {"LEAGUE.BDA", "S,G,,A,,,100,,,,\n"}},
                    kLoaded,
                    Next::PrintMenu,
                    [](const SheetProgram& p) {
                      // If a line feed were taken as part of the item, the title would run on to
                      // the first comma.
                      EXPECT_EQ(p.LoadedLeague.title, "T");
                      EXPECT_EQ(p.LoadedLeague.team_count, 1);
                      EXPECT_EQ(p.LoadedLeague.bowlers_per_team, 1);
                      EXPECT_EQ(p.LoadedLeague.team_name(0), "A");
                      EXPECT_EQ(p.LoadedLeague.bowler(0, League::kBowlerAverage), "100");
                    }},
        HostileCase{"UnterminatedQuote",
                    {{"LEAGUE.LDA", "\"TITLE,2,1\r\nA,,,,\r\n"}, {"LEAGUE.BDA", kRecord}},
                    LeagueFails(Error62At(Loc::LeagueTeamCount)),
                    Next::Ended},
        HostileCase{"Code26InTheMiddleOfTheLeagueFile",
                    {{"LEAGUE.LDA",
                      "T,2,1\r\nA,,,,\r\n\x1a"
                      "B,,,,\r\n"},
                     {"LEAGUE.BDA", Times(kRecord, 2)}},
                    LeagueFails(Error62At(Loc::LeagueTeamItem)),
                    Next::Ended},
        HostileCase{
            "Code26InTheMiddleOfTheBowlerFile",
            {{"LEAGUE.LDA", "T,1,2\r\nA,,,,\r\n"}, {"LEAGUE.BDA", kRecord + "\x1a" + kRecord}},
            BowlersFail(Error62At(Loc::BowlerItem)),
            Next::Ended},
        HostileCase{"Code26AfterTheLastNeededItem",
                    {{"LEAGUE.LDA", Bytes("T,1,1\r\nA,,,,\r\n\x1a\0junk")},
                     {"LEAGUE.BDA", kRecord + "\x1a\xff"}},
                    kLoaded,
                    Next::PrintMenu},
        HostileCase{"EmptyLeagueFile",
                    {{"LEAGUE.LDA", ""}, {"LEAGUE.BDA", kRecord}},
                    LeagueFails(Error62At(Loc::LeagueTitle)),
                    Next::Ended},
        HostileCase{"EmptyBowlerFile",
                    {{"LEAGUE.LDA", "T,1,1\r\nA,,,,\r\n"}, {"LEAGUE.BDA", ""}},
                    BowlersFail(Error62At(Loc::BowlerItem)),
                    Next::Ended},
        HostileCase{"EmptyBowlerFileForNoBowlers",
                    {{"LEAGUE.LDA", "T,0,5\r\n"}, {"LEAGUE.BDA", ""}},
                    kLoaded,
                    Next::PrintMenu},
        HostileCase{"DirectoryNamedLikeTheLeagueFile",
                    {{"LEAGUE.LDA", std::nullopt}, {"LEAGUE.BDA", kRecord}},
                    LeagueFails(kAccessError),
                    Next::Ended},
        HostileCase{"DirectoryNamedLikeTheLeagueFileInSmallLetters",
                    {{"league.lda", std::nullopt}, {"LEAGUE.BDA", kRecord}},
                    LeagueFails(kAccessError),
                    Next::Ended},
        HostileCase{"BowlerFileADirectory",
                    {{"LEAGUE.LDA", "T,1,1\r\nA,,,,\r\n"}, {"LEAGUE.BDA", std::nullopt}},
                    BowlersFail(kAccessError),
                    Next::Ended},
        HostileCase{"NoBowlerFile",
                    {{"LEAGUE.LDA", "T,1,1\r\nA,,,,\r\n"}},
                    BowlersFail("FILE NOT FOUND - PRESS RETURN"),
                    Next::PressReturnToStart}),
    [](const auto& info) { return std::string(info.param.name); });

// Items of a megabyte go all the way to the sheet: the bowler's name is cut
// to its cell, the title stands whole on the heading line.
TEST_F(FlowTest, ItemsOfAMegabyteArePrinted) {
  // The league has a single team with a single bowler, whose surname and given name are both a
  // megabyte long.
  WriteFile("LEAGUE.LDA", kMegabyte + ",1,1\r\nA,,,,\r\n");
  WriteFile("LEAGUE.BDA", kMegabyte + "," + kMegabyte + ",,A,,,150,,,,\r\n");
  // False means the program is still waiting for a key after the run, not ended.
  EXPECT_FALSE(RunScript("ENTER LEAGUE ENTER 2 A ENTER ENTER ENTER ENTER ENTER ENTER OUT ENTER"));
  EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
  const std::string sheet = ReadFile("OUT.CAP");
  // Should the heading be missing, find returns npos, the largest value, and the comparison fails
  // as well.
  EXPECT_LE(sheet.find(kMegabyte + "\r\n\r\n"), 2u);  // the heading, then the empty line
  // The border bytes on both sides make this exact: a name of 24 or 26 letters would not match.
  EXPECT_NE(sheet.find("\xba " + std::string(25, 'M') + " \xb3"), std::string::npos);
  // Only one megabyte item fits under this limit, so the title stands in the file once and the
  // names are cut wherever they appear.
  EXPECT_LT(sheet.size(), kMegabyte.size() + 4096);
}

}  // namespace
}  // namespace pt::sheet::testing
