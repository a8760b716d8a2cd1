// The league checker over small broken leagues, one problem each: the line
// it names, how it words it, and the exit status.
#include "sheet/check/league_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "sheet/cli/check_command.h"
#include "sheet/core/league_load.h"
#include "support/temp_dir.h"
#include "toolkit/text/item_reader.h"

namespace pt::sheet {
namespace {

const std::string kLeague =
    "\"TEST LEAGUE, MONDAY\",2,3\r\n"
    "PIN PALS,1,2,3,4\r\n"
    "ALLEY CATS,5,6,7,8\r\n";
// Bowler record N is on line N, which the expected "T.BDA:" lines rely on. The fifth record is an
// unused slot: ten commas part eleven empty items, so it still counts toward the six. A team's
// records need not stand together: EVANS of PIN PALS comes last.
const std::string kBowlers =
    "ADAMS,ANN,F,PIN PALS,30,4506,150.2,190,520,40,0\r\n"
    "BAKER,BEN,M,PIN PALS,30,5100,170,210,580,25,0\r\n"
    "COOK,CORA,F,ALLEY CATS,30,4200,140.5,180,490,50,0\r\n"
    "DUNN,DAN,M,ALLEY CATS,30,4800,160.25,200,550,35,0\r\n"
    ",,,,,,,,,,\r\n"
    "EVANS,EVE,F,PIN PALS,30,3900,130,170,460,60,0\r\n";

// Changes the first match alone, so a row of a table must give text whose first match is the place
// it means. An empty `from` leaves the text as it is, which lets a case break one file and keep
// the other. Text that is not found fails the test and comes back unchanged, so a case cannot pass
// unnoticed on an unbroken league.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Puts the findings in their order, one a line, each ended by a newline. An empty result therefore
// means no findings, and tests that compare the whole text pin the order and the number of
// findings too.
std::string Lines(const LeagueCheck& check) {
  std::string all;
  for (const Finding& f : check.findings) all += FindingLine(f) + "\n";
  return all;
}

// Checks two texts as if they were files, without touching the disk. The names given here are
// those that begin the finding lines, and no encoding is passed, so the checker settles how to
// read each file by itself.
LeagueCheck Check(const std::string& lda, const std::string& bda) {
  return CheckLeague(CheckedFile{"T.LDA", StreamOfBytes(lda), 0},
                     CheckedFile{"T.BDA", StreamOfBytes(bda), 0});
}

// One row of the table: an edit for each file and the finding it must bring. `problem` also
// becomes the name of the test, so it must stay distinct once its blanks and signs are turned into
// underscores.
struct BrokenLeague {
  const char* problem;
  // Two pairs for Replaced: the first edits kLeague, the second kBowlers. An empty `_from` keeps
  // that file whole.
  std::string lda_from, lda_to, bda_from, bda_to;
  // In the table, 2 goes with an error line, 1 with a warning and 0 with a note: a note alone does
  // not fail a check.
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
  // Further findings are allowed, since one broken record can bring others after it, such as the
  // failed load. Place and words must meet in the same finding, though, or two unrelated lines
  // could satisfy the row together.
  bool found = false;
  for (const Finding& f : check.findings) {
    const std::string line = FindingLine(f);
    // rfind with position 0 can match only at the start of the line, so file, line number and
    // severity are compared as a prefix, while the words may stand anywhere.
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
        BrokenLeague{"quoted decimal comma", "", "", "160.25", "\"160,25\"", 1, "T.BDA:4: warning:",
                     "bowler record 4 (\"DUNN, DAN\"): the average \"160,25\" is written with a "
                     "decimal comma and read as 160; write 160.25"},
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
        BrokenLeague{"team name the menu cannot type", "ALLEY CATS,5", "ALLEY CATS.,5", "", "", 1,
                     "T.LDA:3: warning:", "has \".\", which the print menu cannot type"},
        BrokenLeague{"bowler of no team of the league", "", "", "DUNN,DAN,M,ALLEY CATS",
                     "DUNN,DAN,M,ALLEY  CATS", 1, "T.BDA:4: warning:",
                     "the team \"ALLEY  CATS\" is not a team of the league; the bowler shows on no "
                     "sheet (the league has \"ALLEY CATS\""},
        BrokenLeague{"average above 300", "", "", "170,210", "317,210", 1,
                     "T.BDA:2: warning:", "the average \"317\" is one no bowler can have"},
        BrokenLeague{"byte-order mark", "\"TEST", "\xEF\xBB\xBF\"TEST", "", "", 0,
                     "T.LDA:1: note:", "UTF-8 byte-order mark"},
        BrokenLeague{"UTF-8 name", "", "", "COOK,CORA", "COOK,C\xC3\xB3RA", 0, "T.BDA:3: note:",
                     "UTF-8 text (\xC3\xB3, U+00F3): the file is read as UTF-8 and converted to "
                     "CP437; the suite's main program writes the league files in CP437"},
        BrokenLeague{"fraction of a count", ",2,3", ",2,2.9", "", "", 1, "T.LDA:1: warning:",
                     "records per team \"2.9\" is not a whole number (read as 3)"},
        BrokenLeague{"league file ends early", "ALLEY CATS,5,6,7,8\r\n", "", "", "", 2,
                     "T.LDA:2: error:",
                     "the first line gives 2 teams, the file holds 1 team "
                     "record"}),
    [](const auto& info) {
      // googletest wants unique test names without blanks or signs, so "byte-order mark" becomes
      // "byte_order_mark".
      std::string name = info.param.problem;
      // The cast in this loop matters: isalnum is undefined for a negative char, which a byte
      // above 127 can be.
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
  // Replaces every match and goes on behind the text just put in, so the replacement is not
  // searched again.
  auto with = [](std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
    return text;
  };
  // The items and their order stay the same from row to row; the separators between them change.
  // In the row with an item a line, the comma inside the quoted title turns into a line break as
  // well, so that title holds a line break within its quotes.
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
      {"the title alone on its line", with(kLeague, "\",2", "\"\r\n2"), kBowlers},
      {"the title and each count on a line", with(kLeague, ",3\r", "\r\n3\r"), kBowlers},
  };
  for (const auto& l : layouts) {
    const LeagueCheck check = Check(l.lda, l.bda);
    // Status 0 is what is asked here, not an empty list, so a note would pass. The layout's name
    // and the findings are printed when it fails.
    EXPECT_EQ(check.exit_status(), 0) << l.layout << "\n" << Lines(check);
  }
}

// Leagues whose items are spread over lines at random (a comma or a line end
// after each item) are clean as their items are, and load.
TEST(LeagueCheckTest, ALeagueSpreadOverLinesAnyWayIsClean) {
  // A fixed seed gives the same thirty leagues on every run, since the standard lays down the
  // numbers of mt19937. A failure can therefore be repeated.
  std::mt19937 random(20270107);
  // Holds the generator by reference, so each call goes on in the sequence and the two files get
  // different line breaks.
  auto spread = [&random](const std::string& text) {
    std::string out;
    // Tells whether the current character is within double quotes. Without it the comma in "TEST
    // LEAGUE, MONDAY" could become a line end and alter the title, while this test means to alter
    // the layout alone.
    bool quoted = false;
    for (const char c : text) {
      if (c == '"') quoted = !quoted;
      if (!quoted && (c == ',' || c == '\r' || c == '\n')) {
        // CR LF is one separator: the CR has already been answered with a comma or a line end, and
        // a second answer for the LF would add an empty item.
        if (c == '\n') continue;
        out += random() % 2 == 0 ? "," : "\r\n";
      } else {
        // Quote marks come through here too, after flipping `quoted`, so the title stays quoted in
        // the result.
        out += c;
      }
    }
    return out;
  };
  for (int league = 0; league < 30; ++league) {
    const std::string lda = spread(kLeague), bda = spread(kBowlers);
    const LeagueCheck check = Check(lda, bda);
    EXPECT_EQ(check.exit_status(), 0) << lda << "\n" << bda << "\n" << Lines(check);
    // The loader gets the same bytes as the checker. This ties the two together: a layout that the
    // checker accepts must also load.
    EXPECT_TRUE(LoadLeague(LeagueBytes(lda, bda)).ok()) << lda << "\n" << bda;
  }
}

// Files that are hardly a league at all still end in a report.
TEST(LeagueCheckTest, ScrapsOfALeagueAreReportedNotTrippedOver) {
  // Items with no sense, empty files, a quote that is never closed, and a title line that promises
  // one team and one bowler record with nothing behind it. The wording is left open; what counts
  // is that the check comes back and reports an error.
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

// Unlike Replaced, this does not mind text that is missing, so one change can be applied to both
// files though an average stands in one of them alone. The search goes on behind the inserted
// text; turning "ALLEY CATS" into "ALLEY CATS 123" would otherwise find itself again without end.
std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// Each limit from both sides, and text that only looks like UTF-8 here and
// there: a change of the league (in both files) and what the check makes of it.
TEST(LeagueCheckTest, TheLimitsHoldUpToTheirValue) {
  // The quotes belong to the text that is replaced, so a new title goes in without quotes and must
  // hold no comma.
  const std::string title = "\"TEST LEAGUE, MONDAY\"";
  // Lengths count characters, not bytes: "\xC3\x89" is one letter of two bytes, so with 77 T's it
  // makes 78 characters in 79 bytes and stays within the limit. "ALLEY CATS" has 10 characters, so
  // " 123" brings it to 14 and " 1234" to 15. A team is renamed in both files, which keeps its
  // bowlers on a known team.
  const struct {
    const char* limit;
    std::string from, to;
    int status;
    const char* words;  // what a finding says; nullptr for none
    // Compared only in rows that give `words`. It is 2 where a note about UTF-8 text comes along
    // with a warning or an error.
    std::size_t findings = 1;
  } cases[] = {
      {"an average of 300", "170,210", "300,210", 0, nullptr},
      {"an average of 300.01", "170,210", "300.01,210", 1, "the average \"300.01\" is one no"},
      {"an average of 0", "170,210", "0,210", 0, nullptr},
      {"an average below 0", "170,210", "-0.5,210", 1, "the average \"-0.5\" is one no"},
      {"an average of 299.999", "170,210", "299.999,210", 0, nullptr},
      {"an average of 0300.5", "170,210", "0300.5,210", 1, "the average \"0300.5\" is one no"},
      {"an average of 1000", "170,210", "1000,210", 1, "the average \"1000\" is one no"},
      {"an average of +301", "170,210", "+301,210", 1, "the average \"+301\" is one no"},
      {"an average of 301 between blanks", "170,210", "\" 301 \",210", 1,
       "the average \" 301 \" is one no"},
      {"a team name of 14 characters", "ALLEY CATS", "ALLEY CATS 123", 0, nullptr},
      {"a team name of 15 characters", "ALLEY CATS", "ALLEY CATS 1234", 1, "has 15 characters"},
      {"a title of 78 characters", title, std::string(78, 'T'), 0, nullptr},
      {"a title of 79 characters", title, std::string(79, 'T'), 1,
       "T.LDA:1: warning: the title has 79 characters; a sheet's line holds 78"},
      {"a UTF-8 title of 78 characters", title, "\xC3\x89" + std::string(77, 'T'), 0,
       "the line holds UTF-8 text"},
      {"a UTF-8 title of 79 characters", title, "\xC3\x89" + std::string(78, 'T'), 1,
       "the title has 79 characters", 2},
      {"CP437 box lines around the title", title, "\xC9\xCD\xCD\xBB CITY LEAGUE \xC9\xCD\xCD\xBB",
       0, nullptr},
      {"a UTF-8 letter and a CP437 letter", "COOK,CORA", "COOK,C\xC3\xB3RA,\x82", 2, "has 12 items",
       2},
      {"UTF-8 box lines", title, "\xE2\x95\x94\xE2\x95\x90 CITY", 0,
       "the line holds UTF-8 text (U+2554)"},
      {"IPA letters that CP437 box corners spell", title, "\xC9\xBB\xC8\xBC", 0, nullptr},
      {"UTF-8 on two lines", "COOK,CORA", "COOK,C\xC3\xB3RA", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    // The change is offered to both files and takes hold wherever its text occurs.
    const LeagueCheck check =
        Check(ReplacedAll(kLeague, c.from, c.to), ReplacedAll(kBowlers, c.from, c.to));
    EXPECT_EQ(check.exit_status(), c.status) << Lines(check);
    // A row without words is judged by its exit status alone; the number of findings is not looked
    // at.
    if (c.words) {
      EXPECT_NE(Lines(check).find(c.words), std::string::npos) << Lines(check);
      EXPECT_EQ(check.findings.size(), c.findings) << Lines(check);
    }
  }
  const LeagueCheck twice =
      Check(kLeague, Replaced(Replaced(kBowlers, "CORA", "\xC3\x87ORA"), "EVE,", "\xC3\x87VE,"));
  EXPECT_EQ(Lines(twice),
            "T.BDA:3: note: the line holds UTF-8 text (\xC3\x87, U+00C7); 1 later line holds "
            "UTF-8 text too: the file is read as UTF-8 and converted to CP437; the suite's main "
            "program writes the league files in CP437, which its other programs read: convert "
            "the file to CP437 (league-files.md shows how: "
            "/usr/share/doc/pintally-sheets/league-files.md.gz, or docs/ in the source tree)\n");
}

// A league saved in UTF-8 is checked as the load reads it, converted: the
// report says so, names every character CP437 lacks with its lines and
// what to write instead, and the summary tells how each file is read.
TEST(LeagueCheckTest, AUtf8FileIsToldWithEveryCharacterCp437Lacks) {
  // The team is renamed here and in the bowler file alike, or its bowlers would belong to no team
  // and bring warnings of their own.
  const std::string lda = ReplacedAll(kLeague, "ALLEY CATS", "ALLEY CÄTS");
  std::string bda = ReplacedAll(kBowlers, "ALLEY CATS", "ALLEY CÄTS");
  bda = Replaced(Replaced(Replaced(bda, "ADAMS", "CÔTÉ"), "COOK", "CÔOK"), "EVANS", "ÔWENS");
  bda = Replaced(bda, "DUNN", "DUŁN");
  const LeagueCheck check = Check(lda, bda);
  EXPECT_EQ(check.exit_status(), 2);
  EXPECT_EQ(Lines(check),
            "T.LDA:3: note: the line holds UTF-8 text (Ä, U+00C4): the file is read as UTF-8 "
            "and converted to CP437; the suite's main program writes the league files in CP437, "
            "which its other programs read: convert the file to CP437 (league-files.md shows how: "
            "/usr/share/doc/pintally-sheets/league-files.md.gz, or docs/ in the source tree)\n"
            "T.LDA:3: warning: team record 2: the team name \"ALLEY CÄTS\" has \"Ä\", which the "
            "print menu cannot type (it takes capitals, digits, the blank and !@#$%^&*()-+_); its "
            "sheets can be made only with the command-line form (--match or --schedule)\n"
            "T.BDA:1: note: the line holds UTF-8 text (Ô, U+00D4); 3 later lines hold UTF-8 "
            "text too: the file is read as UTF-8 and converted to CP437; the suite's main program "
            "writes the league files in CP437, which its other programs read: convert the file "
            "to CP437 (league-files.md shows how: "
            "/usr/share/doc/pintally-sheets/league-files.md.gz, or docs/ in the source tree)\n"
            "T.BDA:1: error: Ô (U+00D4) is not in code page 437, which the league is read in: "
            "write O or ô instead; the league does not load while the file holds it; also on "
            "lines 3 and 6\n"
            "T.BDA:1: error: the league cannot be loaded: T.BDA line 1, bowler record 1 "
            "(surname): Ô (U+00D4) is not in code page 437, which the league is read in: write O "
            "or ô instead (code 5)\n"
            "T.BDA:4: error: Ł (U+0141) is not in code page 437, which the league is read in: "
            "write L instead; the league does not load while the file holds it\n");
  // Three errors are Ô, the failed load and Ł; the warning is the team name. The two notes are not
  // counted in the summary.
  EXPECT_EQ(SummaryLine(check, "T"), "T: 3 errors, 1 warning; T.LDA and T.BDA are read as UTF-8");
  // How a file is read is settled for each by itself: here the bowler file alone holds UTF-8. Ö
  // exists in CP437, so it is converted without an error, and the note it brings still leaves "no
  // problems found".
  EXPECT_EQ(SummaryLine(Check(kLeague, Replaced(kBowlers, "COOK", "CÖOK")), "T"),
            "T: no problems found; T.LDA is read as CP437, T.BDA as UTF-8");
  // A character on many lines: the first few are named, the rest counted.
  std::string many;
  for (int line = 1; line <= 9; ++line) many += "ŁUK,A,F,PIN PALS,1,2,150,1,2,3,0\r\n";
  EXPECT_NE(Lines(Check(kLeague, many))
                .find("T.BDA:1: error: Ł (U+0141) is not in code page 437, which the league is "
                      "read in: write L instead; the league does not load while the file holds "
                      "it; also on lines 2, 3, 4, 5, 6 and 3 more lines\n"),
            std::string::npos)
      << Lines(Check(kLeague, many));
}

// The league's settings may say what the files are; the check reads them so.
TEST(LeagueCheckTest, TheSettingsMayNameTheFilesCharacters) {
  // Like Check, but with the encoding the settings would give, which takes the place of the
  // checker's own judgement of the bytes.
  auto check = [](const std::string& lda, const std::string& bda, FileEncoding encoding) {
    return CheckLeague(CheckedFile{"T.LDA", StreamOfBytes(lda), 0},
                       CheckedFile{"T.BDA", StreamOfBytes(bda), 0}, encoding);
  };
  // The same surname in both encodings: Ö is the two bytes C3 96 in UTF-8 and the single byte 99
  // in CP437. Each form is then read under the right and the wrong setting.
  const std::string utf8 = Replaced(kBowlers, "COOK", "CÖOK");
  const std::string cp437 = Replaced(kBowlers, "COOK", "C\x99OK");
  // A byte 99 can only continue a UTF-8 character, not begin one, so CP437 text under this setting
  // is an error and not merely odd letters.
  const LeagueCheck as_utf8 = check(kLeague, cp437, FileEncoding::Utf8);
  EXPECT_EQ(as_utf8.exit_status(), 2);
  EXPECT_NE(Lines(as_utf8).find("T.BDA:3: error: the bytes 99 are not UTF-8, which the league's "
                                "settings say it is (encoding = \"UTF-8\")"),
            std::string::npos)
      << Lines(as_utf8);
  // The other way round every byte has a meaning: C3 96 reads as "├û" in CP437. So the mismatch is
  // a warning that shows how the name would come out.
  const LeagueCheck as_cp437 = check(kLeague, utf8, FileEncoding::Cp437);
  EXPECT_EQ(Lines(as_cp437),
            "T.BDA:3: warning: the line holds UTF-8 text (Ö, U+00D6); the league's settings say "
            "its files are CP437 (encoding = \"CP437\"), where these bytes read as \"├û\"\n");
  // Where setting and bytes agree, the check ends with status 0 in either encoding.
  EXPECT_EQ(check(kLeague, cp437, FileEncoding::Cp437).exit_status(), 0);
  EXPECT_EQ(check(kLeague, utf8, FileEncoding::Utf8).exit_status(), 0);
}

// A UTF-8 letter whose two bytes come in two reads is still one letter.
TEST(LeagueCheckTest, AUtf8LetterAcrossTwoReadsIsOneLetter) {
  // ADAMS is the first word of the file, so offsets in the surname are offsets in the file. After
  // 65535 A's the byte C3 is the last of the first 64 KiB and B3 the first of the next, which
  // splits the letter for a reader that takes 64 KiB at a time.
  const std::string surname = std::string(64 * 1024 - 1, 'A') + "\xC3\xB3";
  const LeagueCheck check = Check(kLeague, Replaced(kBowlers, "ADAMS", surname));
  EXPECT_EQ(check.exit_status(), 0) << Lines(check);
  // The note must show the whole letter and its code point, which proves the two bytes were
  // joined. On a failure only the first 300 characters are printed, because the surname may fill
  // the report.
  EXPECT_NE(Lines(check).find("T.BDA:1: note: the line holds UTF-8 text (\xC3\xB3, U+00F3)"),
            std::string::npos)
      << Lines(check).substr(0, 300);
}

// A quoted item may hold a line break; the lines after it are counted on.
TEST(LeagueCheckTest, LinesAreCountedPastAQuotedLineBreak) {
  for (const char* end : {"\r\n", "\n", "\r"}) {
    // PrintToString writes the line end in escaped form; printed raw, the three cases could not be
    // told apart in the output.
    SCOPED_TRACE(::testing::PrintToString(std::string(end)));
    const std::string league =
        ReplacedAll(Replaced(Replaced(kLeague, "PIN PALS,1", "\"PIN\r\nPALS\",1"), "ALLEY CATS,5",
                             "ALLEY CATS.,5"),
                    "\r\n", end);
    const std::string bowlers = ReplacedAll(
        Replaced(Replaced(kBowlers, "ADAMS,ANN", "\"ADAMS,\r\nJR\",ANN"), "140.5", "14O.5"), "\r\n",
        end);
    const std::string lines = Lines(Check(league, bowlers));
    EXPECT_NE(lines.find("T.LDA:4: warning: team record 2: the team name \"ALLEY CATS.\""),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("T.BDA:4: error: bowler record 3 (\"COOK, CORA\"): the average"),
              std::string::npos)
        << lines;
  }
}

// An item too long to read is named for what it is, not taken for the end.
TEST(LeagueCheckTest, AnItemTooLongToReadIsNamed) {
  // Exactly as long as the reader allows. One more character goes over the limit, so the cases
  // test the border itself.
  const std::string longest(ItemReader::kLongestItem, 'T');
  const struct {
    const char* item;
    std::string lda, bda;
    const char* finding;
  } cases[] = {
      {"the title", Replaced(kLeague, "\"TEST LEAGUE, MONDAY\"", longest + "T"), kBowlers,
       "T.LDA:1: error: the title is longer than 1 MiB; the program reads nothing past it and "
       "the league does not load (code 62)\n"},
      {"a team name", Replaced(kLeague, "ALLEY CATS,", longest + "T,"), kBowlers,
       "T.LDA:3: error: team record 2: the team name is longer than 1 MiB"},
      {"an average", kLeague, Replaced(kBowlers, "170,210", longest + "1,210"),
       "T.BDA:2: error: bowler record 2: the average is longer than 1 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const LeagueCheck check = Check(c.lda, c.bda);
    const std::string lines = Lines(check);
    EXPECT_EQ(check.exit_status(), 2);
    // Position 0 means this finding must come first, ahead of anything that follows from it.
    EXPECT_EQ(lines.find(c.finding), 0u) << lines.substr(0, 400);
    // These words belong to findings that would arise if the long item were taken for an empty one
    // or for the end of the file: too few records, a file that ends early. None may appear, or the
    // user would look for the wrong fault.
    for (const char* misread : {"empty", "holds", "cannot be loaded", "ends"})
      EXPECT_EQ(lines.find(misread), std::string::npos) << misread << ": " << lines.substr(0, 400);
  }
  // At the limit the title is read, and only its length is warned for.
  const LeagueCheck at_limit =
      Check(Replaced(kLeague, "\"TEST LEAGUE, MONDAY\"", longest), kBowlers);
  // 1048576 is kLongestItem, 1 MiB. The equality also shows that the rest of the file was read as
  // usual and brought nothing more.
  EXPECT_EQ(Lines(at_limit),
            "T.LDA:1: warning: the title has 1048576 characters; a sheet's line "
            "holds 78, so the title is printed smaller to fit\n");
}

// Only what the print menu cannot reach is told: a long name alone is
// chosen by what its field holds, a small-letter one by its capitals.
TEST(LeagueCheckTest, TellsEachTeamThePrintMenuCannotChoose) {
  // The menu's field holds 14 characters. "ROLLING THUNDE" begins one name only, so that team can
  // still be chosen, but "STRIKE FORCE O" begins two. "Aces" typed in capitals is the name of
  // another team, while "SPARES" leads to Spares alone.
  const std::string lda =
      "\"NAMES\",6,1\r\n"
      "ROLLING THUNDER,,,,\r\n"
      "STRIKE FORCE ONE,,,,\r\n"
      "STRIKE FORCE ONES,,,,\r\n"
      "ACES,,,,\r\n"
      "Aces,,,,\r\n"
      "Spares,,,,\r\n";
  std::string bda;
  // Six teams with one record each call for six bowler records; empty slots fill them, so no error
  // about missing records gets in the way.
  for (int i = 0; i < 6; ++i) bda += ",,,,,,,,,,\r\n";
  std::string told;
  // Binding the loop to the `findings` member keeps the temporary check alive until the loop ends.
  // Other findings, such as those for names over 14 characters, are passed over and do not go into
  // `told`.
  for (const Finding& f : Check(lda, bda).findings) {
    if (f.text.find("cannot be chosen") != std::string::npos) told += FindingLine(f) + "\n";
    // Typed in capitals, a small-letter name alone is chosen: nothing told.
    EXPECT_EQ(f.text.find("Spares"), std::string::npos) << FindingLine(f);
  }
  const std::string only_cli =
      "; its sheets can be made only with the command-line form (--match or --schedule)\n";
  // Record N is on line N + 1. Both STRIKE FORCE teams are told, each naming the other, as neither
  // can be reached. Of the last pair only "Aces" is told, since typing "ACES" does reach the team
  // of that name.
  EXPECT_EQ(told,
            "T.LDA:3: warning: team record 2: the team name \"STRIKE FORCE ONE\" cannot be chosen "
            "on the print menu: \"STRIKE FORCE O\" begins the name of \"STRIKE FORCE ONES\" (team "
            "record 3) too" +
                only_cli +
                "T.LDA:4: warning: team record 3: the team name \"STRIKE FORCE ONES\" cannot be "
                "chosen on the print menu: \"STRIKE FORCE O\" begins the name of \"STRIKE FORCE "
                "ONE\" (team record 2) too" +
                only_cli +
                "T.LDA:6: warning: team record 5: the team name \"Aces\" cannot be chosen on the "
                "print menu: \"ACES\", as it is typed there, is the name of \"ACES\" (team record "
                "4)" +
                only_cli);
}

// The league prompt's FILENAME field holds 8 characters.
TEST(LeagueCheckTest, WarnsOfALeagueNameLongerThanTheLeaguePromptTakes) {
  // The folder and the extension do not count: "league.d/THUNDERS.LDA" has the 8 characters of
  // "THUNDERS", and "THUNDERS2" has 9.
  const struct {
    const char* file;
    bool warned;
  } cases[] = {{"THUNDERS.LDA", false}, {"league.d/THUNDERS.LDA", false}, {"THUNDERS2.LDA", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const LeagueCheck check = CheckLeague(CheckedFile{c.file, StreamOfBytes(kLeague), 0},
                                          CheckedFile{"T.BDA", StreamOfBytes(kBowlers), 0});
    // The finding concerns the file's name and not a place in its text, so no line number follows
    // the name.
    const std::string expected =
        std::string(c.file) +
        ": warning: the league's name \"THUNDERS2\" has 9 characters; the "
        "league prompt (FILENAME) takes at most 8, so only the command-line "
        "form (--league) opens the league\n";
    // A name that fits must leave the report empty, so the folder in the path may not bring a
    // finding either.
    EXPECT_EQ(Lines(check), c.warned ? expected : "");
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
  // A null stream with an error code in the third field is how a file that could not be opened is
  // handed over; 53 comes out as "the file is not there".
  const LeagueCheck check =
      CheckLeague(CheckedFile{"T.LDA", StreamOfBytes(lda), 0}, CheckedFile{"T.BDA", nullptr, 53});
  EXPECT_EQ(check.exit_status(), 2);
  // A file without lines has no line number in its finding. The exact text also shows that the
  // absent bowlers bring no further errors, and that a team name in small letters brings no
  // finding while no other team shares its capitals.
  EXPECT_EQ(Lines(check), "T.BDA: error: the file is not there\n");
}

// The command: files found as the program finds them, named as they are found,
// and a last line that counts what was found.
TEST(CheckCommandTest, ChecksTheFilesOfTheCurrentFolderAndSumsUp) {
  const pt::testing::TempDir dir;  // the current folder while it lives
  // The file's case differs from the CLUB on the command line, and the summary must name it
  // "Club.lda" as it is on disk. Each ofstream is a temporary that closes at the end of its
  // statement, so the files are complete before the command opens them.
  std::ofstream("Club.lda", std::ios::binary) << kLeague;
  std::ofstream("CLUB.BDA", std::ios::binary) << Replaced(kBowlers, "170,210", "317,210");
  const struct {
    std::vector<std::string> args;
    int status;
    // Empty means the output is not compared, only the status.
    std::string out;
  } runs[] = {
      {{"--check-league", "CLUB"},
       1,
       "CLUB.BDA:2: warning: bowler record 2 (\"BAKER, BEN\"): the average \"317\" is one no "
       "bowler can have (an average is 0 to 300)\nCLUB: 0 errors, 1 warning; Club.lda and "
       "CLUB.BDA are read as CP437\n"},
      {{"--check-league=club"}, 1, ""},
      {{"--check-league", "NONE"},
       2,
       "NONE.LDA: error: the file is not there\nNONE.BDA: error: the file is not there\n"
       "NONE: 2 errors, 0 warnings\n"},
      {{"--check-league"}, 2, ""},
  };
  for (const auto& run : runs) {
    // The command writes to the streams it is given, so temporary files catch its report and keep
    // it out of the test's own output. They vanish when closed.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunCheckCommand(run.args, out, err), run.status) << run.args.back();
    // The position is behind the last byte written, and C also demands a rewind or flush between
    // writing and reading the same stream.
    std::rewind(out);
    std::string text(4096, '\0');
    // Cuts the buffer to the bytes read. A report over 4096 bytes would lose its end here, so a
    // longer expected text needs a larger buffer.
    text.resize(std::fread(text.data(), 1, text.size(), out));
    if (!run.out.empty()) {
      EXPECT_EQ(text, run.out);
    }
    std::fclose(out);
    std::fclose(err);
  }
}

// The league's settings file is checked with it: an error of the file is an
// error line with its file and line, its encoding is how the files are read,
// and the report ends with the rule. A
// bowler whose handicap the maximum cuts is no finding.
TEST(CheckCommandTest, TheSettingsFileIsCheckedAndItsRuleNamed) {
  const pt::testing::TempDir dir;
  std::ofstream("CLUB.LDA", std::ios::binary) << kLeague;
  std::ofstream("CLUB.BDA", std::ios::binary) << kBowlers;
  const struct {
    const char* settings;
    int status;
    std::string out;
  } runs[] = {
      {"[handicap]\npercent = 90\nbasis = 220\nmaximum = 60\n", 0,
       "CLUB: no problems found; CLUB.LDA and CLUB.BDA are read as CP437; handicap 90% of 220, "
       "maximum 60\n"},
      {"[sheets]\ncopies = 2\n", 0,
       "CLUB: no problems found; CLUB.LDA and CLUB.BDA are read as CP437\n"},
      // The settings say how the files are read.
      {"encoding = \"utf-8\"\n", 0,
       "CLUB: no problems found; CLUB.LDA and CLUB.BDA are read as UTF-8\n"},
      {"[handicap]\npercent = 90\n\nbasis = \"220\"\n", 2,
       "club.toml:4: error: handicap.basis must be a whole number from 1 to 300, not the text "
       "\"220\"\nCLUB: 1 error, 0 warnings; CLUB.LDA and CLUB.BDA are read as CP437\n"},
      {"[handicap\n", 2, "club.toml:1: error: the file is not TOML ("},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.settings);
    // Every run writes the same file anew, so nothing of the longer settings before it is left
    // behind.
    std::ofstream("club.toml", std::ios::binary | std::ios::trunc) << run.settings;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunCheckCommand({"--check-league", "CLUB"}, out, err), run.status);
    std::rewind(out);
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), out));
    // Only the beginning is compared, because the last row stops at "(", where the TOML parser's
    // own words follow. Text after the expected part is therefore not noticed in the other rows
    // either.
    EXPECT_EQ(text.substr(0, run.out.size()), run.out);
    std::fclose(out);
    std::fclose(err);
  }
}

// The lineup is named in the summary, and a team it does not fit, one
// without bowlers or with more than twice the strength, is warned of.
TEST(CheckCommandTest, TheLineupIsNamedAndTheTeamsItDoesNotFit) {
  const pt::testing::TempDir dir;
  std::ofstream("CLUB.LDA", std::ios::binary)
      << Replaced(kLeague, ",2,3", ",3,3") + "NIGHT OWLS,9,9,9,9\r\n";
  // Six records and three free slots make the nine, and leave NIGHT OWLS without a bowler.
  std::ofstream("CLUB.BDA", std::ios::binary)
      << kBowlers + ",,,,,,,,,,\r\n,,,,,,,,,,\r\n,,,,,,,,,,\r\n";
  const std::string read_as = "CLUB.LDA and CLUB.BDA are read as CP437";
  // PIN PALS has 3 bowlers: more than 2 x 1, so the first run warns, but not more than 2 x 2 in
  // the second. ALLEY CATS with 2 just fits a lineup of 1. In the third run [lineup] gives no
  // number of bowlers, so no lineup is named and even the empty team brings no warning.
  const struct {
    const char* settings;
    int status;
    std::string out;
  } runs[] = {
      {"[lineup]\nbowlers = 1\nvacancy = 120\nsubstitutes = 1\n", 1,
       "CLUB.LDA:2: warning: the team \"PIN PALS\" has 3 bowlers, more than twice the lineup of 1\n"
       "CLUB.LDA:4: warning: the team \"NIGHT OWLS\" has no bowlers; its sheet holds only 1 "
       "vacancy row\n"
       "CLUB: 0 errors, 2 warnings; " +
           read_as + "; lineup of 1, vacancy 120, 1 substitute row\n"},
      {"[lineup]\nbowlers = 2\nsubstitutes = 2\n", 1,
       "CLUB.LDA:4: warning: the team \"NIGHT OWLS\" has no bowlers; its sheet holds only 2 "
       "vacancy rows\n"
       "CLUB: 0 errors, 1 warning; " +
           read_as +
           "; lineup of 2, no vacancy score, 2 substitute "
           "rows\n"},
      {"[handicap]\npercent = 90\nbasis = 220\n[lineup]\nvacancy = 120\n", 0,
       "CLUB: no problems found; " + read_as + "; handicap 90% of 220\n"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.settings);
    std::ofstream("CLUB.toml", std::ios::binary | std::ios::trunc) << run.settings;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunCheckCommand({"--check-league", "CLUB"}, out, err), run.status);
    std::rewind(out);
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), out));
    // Here the whole report is compared, so a warning too many fails as surely as one that is
    // absent.
    EXPECT_EQ(text, run.out);
    std::fclose(out);
    std::fclose(err);
  }
}

// A report that cannot be written is no clean league, whatever the league.
TEST(CheckCommandTest, AReportThatCannotBeWrittenIsAnError) {
  const pt::testing::TempDir dir;
  std::ofstream("CLUB.LDA", std::ios::binary) << kLeague;
  std::ofstream("CLUB.BDA", std::ios::binary) << kBowlers;
  // Linux opens this device like any file but fails each write with "no space left". As stdio
  // buffers a short report, the failure may show only when the stream is flushed, so the command
  // has to flush and look at the result before it returns its status.
  std::FILE* full = std::fopen("/dev/full", "w");
  // ASSERT ends the test here, since the calls below cannot work with a null stream.
  ASSERT_NE(full, nullptr);
  std::FILE* err = std::tmpfile();
  // The same league gives 0 when its report can be written, so the 2 comes from the failed output
  // alone.
  EXPECT_EQ(RunCheckCommand({"--check-league", "CLUB"}, full, err), 2);
  std::fclose(full);
  std::rewind(err);
  std::string text(4096, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), err));
  std::fclose(err);
  // The reason has to go to the other stream, the one that still works, and carries the system's
  // own words for the error.
  EXPECT_EQ(text, "ptsheet: the report of the check cannot be written: No space left on device\n");
}

}  // namespace
}  // namespace pt::sheet
