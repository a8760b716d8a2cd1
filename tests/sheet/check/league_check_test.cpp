// The league checker over small broken leagues, one problem each: the line
// it names, how it words it, and the exit status.
#include "sheet/check/league_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

#include "sheet/cli/check_command.h"
#include "support/temp_dir.h"

namespace pt::sheet {
namespace {

const std::string kLeague =
    "\"TEST LEAGUE, MONDAY\",2,3\r\n"
    "PIN PALS,1,2,3,4\r\n"
    "ALLEY CATS,5,6,7,8\r\n";
const std::string kBowlers =
    "ADAMS,ANN,F,PIN PALS,30,4506,150.2,190,520,40,0\r\n"
    "BAKER,BEN,M,PIN PALS,30,5100,170,210,580,25,0\r\n"
    "COOK,CORA,F,ALLEY CATS,30,4200,140.5,180,490,50,0\r\n"
    "DUNN,DAN,M,ALLEY CATS,30,4800,160.25,200,550,35,0\r\n"
    ",,,,,,,,,,\r\n"
    "EVANS,EVE,F,PIN PALS,30,3900,130,170,460,60,0\r\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string Lines(const LeagueCheck& check) {
  std::string all;
  for (const Finding& f : check.findings) all += FindingLine(f) + "\n";
  return all;
}

LeagueCheck Check(const std::string& lda, const std::string& bda) {
  return CheckLeague(CheckedFile{"T.LDA", StreamOfBytes(lda), 0},
                     CheckedFile{"T.BDA", StreamOfBytes(bda), 0});
}

struct BrokenLeague {
  const char* problem;
  std::string lda_from, lda_to, bda_from, bda_to;
  int status;
  const char* line_start;  // the finding's "FILE:LINE: severity:"
  const char* words;       // and what it says
};

class BrokenLeagueTest : public ::testing::TestWithParam<BrokenLeague> {};

TEST_P(BrokenLeagueTest, NamesTheLineOfTheProblem) {
  const BrokenLeague& c = GetParam();
  const LeagueCheck check =
      Check(Replaced(kLeague, c.lda_from, c.lda_to), Replaced(kBowlers, c.bda_from, c.bda_to));
  EXPECT_EQ(check.exit_status(), c.status) << Lines(check);
  bool found = false;
  for (const Finding& f : check.findings) {
    const std::string line = FindingLine(f);
    if (line.rfind(c.line_start, 0) == 0 && line.find(c.words) != std::string::npos) found = true;
  }
  EXPECT_TRUE(found) << "wanted " << c.line_start << " ... " << c.words << "\ngot:\n"
                     << Lines(check);
}

INSTANTIATE_TEST_SUITE_P(
    Problems, BrokenLeagueTest,
    ::testing::Values(
        BrokenLeague{"short bowler record", "", "", "COOK,CORA,F,", "COOK,CORA,", 2,
                     "T.BDA:3: error:",
                     "bowler record 3 has 10 items; a bowler record has 11 "
                     "(surname, given name"},
        BrokenLeague{"decimal comma", "", "", "150.2", "150,2", 2,
                     "T.BDA:1: error:", "decimal comma (150,2)? write 150.2"},
        BrokenLeague{"name with an unquoted comma", "", "", "BAKER,BEN", "BAKER,BEN,JR", 2,
                     "T.BDA:2: error:", "12 items"},
        BrokenLeague{"empty line", "", "", "EVANS", "\r\nEVANS", 2,
                     "T.BDA:6: error:", "an empty line is read as one empty item"},
        BrokenLeague{"short team record", "ALLEY CATS,5,6,", "ALLEY CATS,5,", "", "", 2,
                     "T.LDA:3: error:", "team record 2 has 4 items"},
        BrokenLeague{"average not a number", "", "", "160.25", "16O.25", 2,
                     "T.BDA:4: error:", "the average \"16O.25\" is not a number"},
        BrokenLeague{"title with an unquoted comma", "\"TEST LEAGUE, MONDAY\"",
                     "TEST LEAGUE, MONDAY", "", "", 2, "T.LDA:1: error:",
                     "the number of teams \"MONDAY\" is not a number (read as 0); a title with a "
                     "comma must be in double quotes"},
        BrokenLeague{"fewer bowler records than slots", "", "", ",,,,,,,,,,\r\n", "", 2,
                     "T.BDA:5: error:", "holds 5 bowler records of the 6 records"},
        BrokenLeague{"team past the count", "ALLEY CATS,5,6,7,8\r\n",
                     "ALLEY CATS,5,6,7,8\r\nNIGHT OWLS,1,2,3,4\r\n", "", "", 2,
                     "T.LDA:4: error:", "team record 3 (\"NIGHT OWLS\") is past the 2 teams"},
        BrokenLeague{"more bowlers than slots", "", "", ",,,,,,,,,,",
                     "FOX,FAY,F,PIN PALS,1,2,99,1,2,3,0", 1,
                     "T.LDA:2: warning:", "the team \"PIN PALS\" has 4 bowlers, more than the 3"},
        BrokenLeague{"team name too long", "PIN PALS,1", "PIN PALS UNITED,1", "", "", 1,
                     "T.LDA:2: warning:",
                     "\"PIN PALS UNITED\" has 15 characters; the print menu "
                     "takes at most 14"},
        BrokenLeague{"team name in small letters", "ALLEY CATS,5", "Alley Cats,5", "", "", 1,
                     "T.LDA:3: warning:", "\"Alley Cats\" has small letters"},
        BrokenLeague{"team name the menu cannot type", "ALLEY CATS,5", "ALLEY CATS.,5", "", "", 1,
                     "T.LDA:3: warning:", "has \".\", which the print menu cannot type"},
        BrokenLeague{"bowler of no team of the league", "", "", "DUNN,DAN,M,ALLEY CATS",
                     "DUNN,DAN,M,ALLEY  CATS", 1, "T.BDA:4: warning:",
                     "the team \"ALLEY  CATS\" is not a team of the league; the bowler shows on no "
                     "sheet (the league has \"ALLEY CATS\""},
        BrokenLeague{"average above 300", "", "", "170,210", "317,210", 1,
                     "T.BDA:2: warning:", "the average \"317\" is one no bowler can have"},
        BrokenLeague{"byte-order mark", "\"TEST", "\xEF\xBB\xBF\"TEST", "", "", 1,
                     "T.LDA:1: warning:", "UTF-8 byte-order mark"},
        BrokenLeague{"UTF-8 name", "", "", "COOK,CORA", "COOK,C\xC3\xB3RA", 1, "T.BDA:3: warning:",
                     "UTF-8 text (\xC3\xB3, U+00F3); the league files are CP437 text, where these "
                     "bytes read as \"\xE2\x94\x9C\xE2\x94\x82\""},
        BrokenLeague{"fraction of a count", ",2,3", ",2,2.9", "", "", 1, "T.LDA:1: warning:",
                     "records per team \"2.9\" is not a whole number (read as 3)"},
        BrokenLeague{"league file ends early", "ALLEY CATS,5,6,7,8\r\n", "", "", "", 2,
                     "T.LDA:2: error:",
                     "the first line gives 2 teams, the file holds 1 team "
                     "record"}),
    [](const auto& info) {
      std::string name = info.param.problem;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// A bowler added after the last record the counts give.
TEST(LeagueCheckTest, ABowlerPastTheCountIsNeverRead) {
  const LeagueCheck check = Check(kLeague, kBowlers + "FOX,FAY,F,PIN PALS,1,2,99,1,2,3,0\r\n");
  EXPECT_NE(Lines(check).find("T.BDA:7: error: bowler record 7 (\"FOX, FAY\") is past the 6 "
                              "records the league file calls for (2 teams x 3 bowler records "
                              "per team); it is never read"),
            std::string::npos)
      << Lines(check);
}

// What the loader reads alike must check alike: a clean league in any layout
// and with any line ends has nothing to report.
TEST(LeagueCheckTest, ACleanLeagueInEveryLayoutIsClean) {
  auto with = [](std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
    return text;
  };
  const struct {
    const char* layout;
    std::string lda, bda;
  } layouts[] = {
      {"CR LF, a record a line", kLeague, kBowlers},
      {"LF only", with(kLeague, "\r\n", "\n"), with(kBowlers, "\r\n", "\n")},
      {"CR only", with(kLeague, "\r\n", "\r"), with(kBowlers, "\r\n", "\r")},
      {"all on one line", with(kLeague, "\r\n", ","), with(kBowlers, "\r\n", ",")},
      {"an item a line", with(kLeague, ",", "\r\n"), with(kBowlers, ",", "\r\n")},
      {"blank lines after the last record", kLeague + "\r\n\r\n", kBowlers + "\r\n"},
  };
  for (const auto& l : layouts) {
    const LeagueCheck check = Check(l.lda, l.bda);
    EXPECT_EQ(check.exit_status(), 0) << l.layout << "\n" << Lines(check);
  }
}

// Files that are hardly a league at all still end in a report.
TEST(LeagueCheckTest, ScrapsOfALeagueAreReportedNotTrippedOver) {
  const struct {
    std::string lda, bda;
  } scraps[] = {
      {"TiT\rEA\r\r\r\r", "\r\r1005\r\r\r\r"},
      {"", ""},
      {"\"", "\""},
      {"T,1,1\r\n", ""},
  };
  for (const auto& s : scraps) {
    const LeagueCheck check = Check(s.lda, s.bda);
    EXPECT_EQ(check.exit_status(), 2) << Lines(check);
  }
}

TEST(LeagueCheckTest, ALoadThatFailsIsReportedAsTheProgramWouldFailIt) {
  const LeagueCheck check = Check(kLeague, kBowlers.substr(0, kBowlers.rfind("EVANS")));
  EXPECT_NE(Lines(check).find("T.BDA:5: error: the league cannot be loaded: T.BDA ends before "
                              "bowler record 6 (code 62)"),
            std::string::npos)
      << Lines(check);
}

TEST(LeagueCheckTest, AFileThatIsNotThereIsAnErrorAndTheOtherIsStillChecked) {
  const std::string lda = Replaced(kLeague, "ALLEY CATS,5", "Alley Cats,5");
  const LeagueCheck check =
      CheckLeague(CheckedFile{"T.LDA", StreamOfBytes(lda), 0}, CheckedFile{"T.BDA", nullptr, 53});
  EXPECT_EQ(check.exit_status(), 2);
  EXPECT_EQ(Lines(check),
            "T.LDA:3: warning: team record 2: the team name \"Alley Cats\" has small letters; the "
            "print menu types team names in capitals; its sheets can be made only with the "
            "command-line form (--match or --schedule)\n"
            "T.BDA: error: the file is not there\n");
}

// The command: files found as the program finds them, named as they are found,
// and a last line that counts what was found.
TEST(CheckCommandTest, ChecksTheFilesOfTheCurrentFolderAndSumsUp) {
  const pt::testing::TempDir dir;  // the current folder while it lives
  std::ofstream("Club.lda", std::ios::binary) << kLeague;
  std::ofstream("CLUB.BDA", std::ios::binary) << Replaced(kBowlers, "170,210", "317,210");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
  } runs[] = {
      {{"--check-league", "CLUB"},
       1,
       "CLUB.BDA:2: warning: bowler record 2 (\"BAKER, BEN\"): the average \"317\" is one no "
       "bowler can have (an average is 0 to 300)\nCLUB: 0 errors, 1 warning\n"},
      {{"--check-league=club"}, 1, ""},
      {{"--check-league", "NONE"},
       2,
       "NONE.LDA: error: the file is not there\nNONE.BDA: error: the file is not there\n"
       "NONE: 2 errors, 0 warnings\n"},
      {{"--check-league"}, 2, ""},
  };
  for (const auto& run : runs) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunCheckCommand(run.args, out, err), run.status) << run.args.back();
    std::rewind(out);
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), out));
    if (!run.out.empty()) {
      EXPECT_EQ(text, run.out);
    }
    std::fclose(out);
    std::fclose(err);
  }
}

}  // namespace
}  // namespace pt::sheet
