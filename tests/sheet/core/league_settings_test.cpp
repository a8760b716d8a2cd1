/*
 * Pins down how a league's TOML settings are parsed, which defaults apply, and how a refusal is
 * worded. Most parser tests go through two helpers, one that expects settings and one that expects
 * an error, and each reports a test failure when the other outcome arrives. Tables of cases then
 * compare single fields, or the line, key and part of the reason. The last tests work on real
 * files in a temporary folder and check how a league's file name leads to its settings file,
 * including twins, folders in its place and oversized files.
 */
#include "sheet/core/league_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "sheet/core/core_fixture.h"

namespace pt::sheet {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Returns the settings from text that must be accepted. ADD_FAILURE marks the test as failed but
// does not stop it, so after an error the caller goes on with default settings, and further
// mismatches may be reported after the real cause.
LeagueSettings Parsed(const std::string& text) {
  const SettingsResult result = ParseLeagueSettings(text, "SUNNY.toml");
  if (const auto* error = std::get_if<SettingsError>(&result)) {
    ADD_FAILURE() << SettingsErrorText(*error);
    return {};
  }
  return std::get<LeagueSettings>(result);
}

// The counterpart for text that must be refused. If the text is accepted, the failure quotes it
// and an empty error comes back, so the caller's own checks on line and key are likely to fail as
// well.
SettingsError Refused(const std::string& text) {
  const SettingsResult result = ParseLeagueSettings(text, "SUNNY.toml");
  if (const auto* error = std::get_if<SettingsError>(&result)) return *error;
  ADD_FAILURE() << "taken: " << text;
  return {};
}

TEST(ParseLeagueSettings, EverySetting) {
  const LeagueSettings settings = Parsed(R"(encoding = "utf-8"
[handicap]
percent = 90      # whole number, 1 to 100
basis = 220
maximum = 60
negative = true
[sheets]
paper = "A4"
pages = "match"
copies = 3
)");
  // ASSERT rather than EXPECT: the lines below dereference the optional, which is undefined when
  // it is empty.
  ASSERT_TRUE(settings.handicap);
  EXPECT_EQ(settings.handicap->percent, 90);
  EXPECT_EQ(settings.handicap->basis, 220);
  EXPECT_EQ(settings.handicap->maximum, 60);
  EXPECT_TRUE(settings.handicap->negative);
  // Comparing the optional itself needs no such guard, since an empty one is simply unequal to
  // "A4".
  EXPECT_EQ(settings.paper, "A4");
  EXPECT_EQ(settings.pages, SheetPages::Match);
  EXPECT_EQ(settings.copies, 3);
  EXPECT_EQ(settings.encoding, FileEncoding::Utf8);
}

// The lineup applies only with the playing strength; the games default to three.
TEST(ParseLeagueSettings, TheLineupAndTheGames) {
  // The bowlers key decides whether there is a lineup at all: vacancy = 120 with substitutes = 1
  // but no bowlers yields nullopt. Once bowlers is given, a missing vacancy stays empty while
  // missing substitutes become 0. Games come from [sheets] and hold their value with or without a
  // lineup.
  const struct {
    const char* text;
    std::optional<Lineup> lineup;
    int games;
  } cases[] = {
      {"[lineup]\nbowlers = 5\nvacancy = 120\nsubstitutes = 2\n[sheets]\ngames = 4\n",
       Lineup{5, 120, 2}, 4},
      {"[lineup]\nbowlers = 1\n", Lineup{1, std::nullopt, 0}, 3},
      {"[lineup]\nbowlers = 10\nsubstitutes = 5\n[sheets]\ngames = 1\n",
       Lineup{10, std::nullopt, 5}, 1},
      {"[lineup]\nvacancy = 120\nsubstitutes = 1\n", std::nullopt, 3},
      {"[lineup]\n", std::nullopt, 3},
      {"", std::nullopt, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const LeagueSettings settings = Parsed(c.text);
    EXPECT_EQ(LineupOf(settings), c.lineup);
    EXPECT_EQ(settings.games, c.games);
  }
}

// An empty handicap means no table was given, which differs from a table holding only its required
// keys, as tried further down.
TEST(ParseLeagueSettings, WhatIsLeftOutIsAsWithoutTheFile) {
  const LeagueSettings none = Parsed("# nothing set yet\n");
  EXPECT_FALSE(none.handicap);
  EXPECT_FALSE(none.paper);
  EXPECT_EQ(none.pages, SheetPages::Team);
  EXPECT_EQ(none.copies, 1);
  EXPECT_EQ(none.encoding, FileEncoding::Detect);

  // Percent and basis are enough for a handicap; maximum stays empty and negative false. The
  // values sit on the edges of their ranges, 100 at the top and 1 at the bottom, and the encoding
  // is accepted in mixed capitals.
  const LeagueSettings bare = Parsed("encoding = 'Cp437'\n[handicap]\npercent = 100\nbasis = 1\n");
  ASSERT_TRUE(bare.handicap);
  EXPECT_FALSE(bare.handicap->maximum);
  EXPECT_FALSE(bare.handicap->negative);
  EXPECT_EQ(bare.encoding, FileEncoding::Cp437);
  EXPECT_EQ(Parsed("[sheets]\npages = \"team\"\n").pages, SheetPages::Team);
  // Dotted keys at the top level build the same table as a [handicap] heading, so both spellings
  // must reach the same settings.
  EXPECT_EQ(Parsed("handicap.percent = 80\nhandicap.basis = 200\n").handicap->basis, 200);
}

TEST(ParseLeagueSettings, EachErrorNamesTheLineAndTheKey) {
  struct Case {
    const char* text;
    int line;
    // The full dotted name, table first. It is empty when the text is not TOML, because then no
    // key can be named.
    const char* key;
    // Only a fragment of the reason is matched, so the rest of the wording can change without
    // touching the case.
    const char* reason_part;
  };
  // Limits are tried just outside the range, such as 301 for a maximum of 300, or a paper name of
  // 26 letters and 7 digits, 33 characters against 32 allowed. Control characters in keys and
  // values must come back as '?', so the escape in the paper name turns into "A4?[2J" and cannot
  // reach a terminal through the message.
  const Case cases[] = {
      {"[handicap]\npercent = 90\nbasis = 220\n[sheet]\ncopies = 2\n", 4, "sheet",
       "no table of the settings"},
      {"[handicap]\npercent = 90\nbasis = 220\nmax = 60\n", 4, "handicap.max",
       "percent, basis, maximum and negative"},
      {"[sheets]\ncopies = 1\nprinter = \"x\"\n", 3, "sheets.printer", "paper, pages and copies"},
      {"colour = \"red\"\n", 1, "colour", "no setting"},
      {"[handicap]\npercent = \"90\"\nbasis = 220\n", 2, "handicap.percent",
       "must be a whole number from 1 to 100, not the text \"90\""},
      {"[handicap]\npercent = 90.5\nbasis = 220\n", 2, "handicap.percent", "not 90.5"},
      {"[handicap]\npercent = 120\nbasis = 220\n", 2, "handicap.percent",
       "must be a whole number from 1 to 100, not 120"},
      {"[handicap]\npercent = 90\nbasis = 0\n", 3, "handicap.basis", "from 1 to 300, not 0"},
      {"[handicap]\npercent = 90\nbasis = 220\n\nmaximum = 301\n", 5, "handicap.maximum",
       "from 0 to 300, not 301"},
      {"[handicap]\npercent = 90\nbasis = 220\nnegative = 1\n", 4, "handicap.negative",
       "must be true or false, not 1"},
      {"\n\n[handicap]\npercent = 90\n", 3, "handicap.basis", "is missing"},
      {"handicap = 90\n", 1, "handicap", "must be the table [handicap], not 90"},
      {"[sheets]\npages = \"both\"\n", 2, "sheets.pages", "\"team\" or \"match\""},
      {"[sheets]\ncopies = 0\n", 2, "sheets.copies", "from 1 to 100, not 0"},
      {"[sheets]\npaper = \"\"\n", 2, "sheets.paper", "1 to 32 printable ASCII characters"},
      {"[sheets]\npaper = \"A4\\u001b[2J\"\n", 2, "sheets.paper",
       "printable ASCII characters, not the text \"A4?[2J\""},
      {"[sheets]\npaper = [\"A4\"]\n", 2, "sheets.paper", "not a list"},
      {"[sheets]\npaper = \"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456\"\n", 2, "sheets.paper",
       "1 to 32 printable"},
      {"encoding = \"latin-1\"\n", 1, "encoding", "\"CP437\" or \"UTF-8\""},
      {"\"a\\u001bb\" = 1\n", 1, "a?b", "no setting"},
      {"\"a\\u007fb\" = 1\n", 1, "a?b", "no setting"},
      {"[sheets]\npaper = \"A4\\u007f\"\n", 2, "sheets.paper", "not the text \"A4?\""},
      {"[handicap]\npercent = 90\nbasis 220\n", 3, "", "is not TOML"},
      {"[handicap]\npercent = 90\npercent = 80\n", 3, "", "is not TOML"},
      {"\x81\x82 = 1\n", 1, "", "is not TOML"},
      {"[lineup]\nbowlers = 11\n", 2, "lineup.bowlers", "from 1 to 10, not 11"},
      {"[lineup]\nbowlers = 0\n", 2, "lineup.bowlers", "from 1 to 10, not 0"},
      {"[lineup]\nbowlers = 4\nvacancy = 301\n", 3, "lineup.vacancy", "from 1 to 300, not 301"},
      {"[lineup]\nbowlers = 4\nvacancy = 0\n", 3, "lineup.vacancy", "from 1 to 300, not 0"},
      {"[lineup]\nsubstitutes = 6\n", 2, "lineup.substitutes", "from 0 to 5, not 6"},
      {"[lineup]\nbowlers = 4\ngames = 4\n", 3, "lineup.games",
       "no setting of [lineup], which holds bowlers, vacancy and substitutes"},
      {"[sheets]\nvacancy = 120\n", 2, "sheets.vacancy", "no setting of [sheets]"},
      {"bowlers = 5\n", 1, "bowlers", "no setting"},
      {"[sheets]\ngames = 5\n", 2, "sheets.games", "from 1 to 4, not 5"},
      {"[sheets]\ngames = \"3\"\n", 2, "sheets.games", "not the text \"3\""},
      {"[handicap]\nPercent = 90\nbasis = 220\n", 2, "handicap.Percent",
       "is no setting of [handicap], which holds percent, basis, maximum and negative; keys are "
       "written in small letters: percent"},
      {"[handicap]\npercent = 90\nbasis = 220\nencoding = \"CP437\"\n", 4, "handicap.encoding",
       "; encoding belongs at the top of the file, before the first table"},
      // Of several errors, the first in the file.
      {"[sheets]\ncopies = 0\n[handicap]\npercent = 0\nbasis = 0\n", 2, "sheets.copies", "not 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SettingsError error = Refused(c.text);
    EXPECT_EQ(error.file, "SUNNY.toml");
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.key, c.key);
    EXPECT_NE(error.reason.find(c.reason_part), std::string::npos) << error.reason;
  }
}

// Keys of many parts and values nested deep are refused with their line
// before the parser, which walks them by recursion, sees them; the same
// characters in a string or a comment are text and count for nothing.
TEST(ParseLeagueSettings, KeysAndNestingStayWithinBounds) {
  // Builds long inputs by repetition; zero times gives an empty string.
  auto repeated = [](const std::string& part, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
  };
  // The number in each name counts parts, not dots: "a" plus 30 times ".a" makes 31. Each string
  // extends the one before it, so their order matters. 32 is the last accepted length, and
  // parts_31 followed by the quoted "x.y.z" also makes 32, where counting the dots inside the
  // quotes would make 34.
  const std::string parts_31 = "a" + repeated(".a", 30), parts_32 = parts_31 + ".a",
                    parts_33 = parts_32 + ".a";
  const struct {
    const char* what;
    std::string text;
    int line;                 // 0: within the bounds
    const char* reason_part;  // within them: what the parser makes of it
  } cases[] = {
      {"a 64 KB key", "# big\n" + parts_32 + repeated(".a", 32 * 1024) + " = 1\n", 2,
       "has a key of more than 32 dotted parts"},
      {"a heading of 50 000 parts", "[handicap]\n[" + repeated("a.", 50000) + "a]\n", 2,
       "has a table heading of more than 32 dotted parts"},
      {"an array of tables heading", "[[" + parts_33 + "]]\n", 1, "table heading of more than 32"},
      {"a key of 33 parts", parts_33 + " = 1\n", 1, "has a key of more than 32"},
      {"a quoted part with dots is one part", parts_31 + ".\"x.y.z\" = 1\n", 0, "is no table"},
      {"a key of 32 parts", parts_32 + " = 1\n", 0, "is no table"},
      {"lists 33 deep", "a = " + repeated("[", 33) + repeated("]", 33) + "\n", 1,
       "nested more than 32 deep"},
      {"lists 33 deep over lines", "a = [\n" + repeated("[\n", 32) + repeated("]\n", 33), 33,
       "nested more than 32 deep"},
      {"inline tables 33 deep", "a = " + repeated("{b = ", 33) + "1" + repeated("}", 33) + "\n", 1,
       "nested more than 32 deep"},
      {"a key of 33 parts in an inline table", "a = {x = 1, " + parts_33 + " = 2}\n", 1,
       "has a key of more than 32"},
      {"lists 32 deep", "a = " + repeated("[", 32) + repeated("]", 32) + "\n", 0, "no setting"},
      {"dots and brackets in strings and comments",
       "[sheets] # [[[[" + repeated("[.", 40) + "\npaper = \"" + repeated("[.", 16) +
           "\"\npages = '''" + repeated("{.\n", 40) + "'''\n",
       0, "pages must be"},
      {"an escaped quote does not end a string",
       "[sheets]\npaper = \"\\\"" + repeated("[", 20) + "\"\npages = 1\n", 0, "pages must be"},
  };
  for (const auto& c : cases) {
    // Traces the short label instead of the text, which for some cases runs to tens of thousands
    // of characters.
    SCOPED_TRACE(c.what);
    const SettingsError error = Refused(c.text);
    const std::string text = SettingsErrorText(error);
    // Searches the assembled text rather than the reason alone, because fragments such as "pages
    // must be" span the end of the key and the start of the reason.
    EXPECT_NE(text.find(c.reason_part), std::string::npos) << text.substr(0, 300);
    if (c.line != 0) {
      EXPECT_EQ(error.line, c.line);
    }
  }
}

TEST(SettingsErrorText, OneLineWithFileLineAndKey) {
  EXPECT_EQ(SettingsErrorText(Refused("[handicap]\npercent = 120\nbasis = 220\n")),
            "SUNNY.toml line 2: handicap.percent must be a whole number from 1 to 100, not 120");
  // A value of 40 characters is quoted whole, one of 41 cut after its 40th;
  // a key likewise.
  const std::string forty(40, 'P');
  // Forty characters exceed the 32 allowed for a paper name, so the value is refused and its
  // quoting can be examined.
  EXPECT_EQ(SettingsErrorText(Refused("[sheets]\npaper = \"" + forty + "\"\n")),
            "SUNNY.toml line 2: sheets.paper must be a paper name (\"A4\", \"letter\") of 1 to 32 "
            "printable ASCII characters, not the text \"" +
                forty + "\"");
  EXPECT_EQ(SettingsErrorText(Refused("[sheets]\npaper = \"" + forty + "Q\"\n")),
            "SUNNY.toml line 2: sheets.paper must be a paper name (\"A4\", \"letter\") of 1 to 32 "
            "printable ASCII characters, not the text \"" +
                forty + "...\"");
  EXPECT_EQ(Refused(std::string(40, 'k') + " = 1\n").key, std::string(40, 'k'));
  // The cut is already made in the error's key field, not just in the assembled text.
  EXPECT_EQ(Refused(std::string(41, 'k') + " = 1\n").key, std::string(40, 'k') + "...");
  // A number as the file writes it, and the line of a text quoted whole or cut.
  EXPECT_EQ(SettingsErrorText(Refused("[handicap]\npercent = 0.9\nbasis = 220\n")),
            "SUNNY.toml line 2: handicap.percent must be a whole number from 1 to 100, not 0.9");
  // Calling rfind with position 0 matches only at the very start, so this is a prefix check. What
  // follows the parenthesis is left open, except that it must not contain a line break.
  const std::string not_toml = SettingsErrorText(Refused("[handicap\n"));
  EXPECT_EQ(not_toml.rfind("SUNNY.toml line 1: the file is not TOML (", 0), 0u) << not_toml;
  EXPECT_EQ(not_toml.find('\n'), std::string::npos);
  EXPECT_EQ(SettingsErrorText({"SUNNY.toml", 0, "", "cannot be read (code 75)"}),
            "SUNNY.toml: the file cannot be read (code 75)");
}

TEST(LeagueSettingsFor, TheFileBesideTheLeagueInAnyCase) {
  TempDir dir;
  // No file: the default settings.
  ASSERT_TRUE(std::holds_alternative<LeagueSettings>(LeagueSettingsFor("SUNNY.LDA")));
  EXPECT_FALSE(std::get<LeagueSettings>(LeagueSettingsFor("SUNNY.LDA")).handicap);

  // Only the settings file is written. No league file exists in these tests, so the lookup has to
  // work from the league's name alone.
  WriteFile("sunny.TOML", "[handicap]\npercent = 80\nbasis = 200\n");
  // The capitals of the league name, or a leading "./", must not change which file is found.
  for (const char* league : {"SUNNY.LDA", "sunny.lda", "./SUNNY.LDA"}) {
    SCOPED_TRACE(league);
    const SettingsResult result = LeagueSettingsFor(league);
    ASSERT_TRUE(std::holds_alternative<LeagueSettings>(result));
    ASSERT_TRUE(std::get<LeagueSettings>(result).handicap);
    EXPECT_EQ(std::get<LeagueSettings>(result).handicap->percent, 80);
  }
  // A league without a settings file of its own gets the defaults, even with another league's file
  // in the same folder.
  EXPECT_FALSE(std::get<LeagueSettings>(LeagueSettingsFor("RAINY.LDA")).handicap);

  // In another folder, the error names the file there.
  std::filesystem::create_directory("leagues");
  WriteFile("leagues/Rainy.toml", "[handicap]\npercent = 80\n");
  const SettingsResult broken = LeagueSettingsFor("leagues/RAINY.lda");
  ASSERT_TRUE(std::holds_alternative<SettingsError>(broken));
  EXPECT_EQ(SettingsErrorText(std::get<SettingsError>(broken))
                .rfind("leagues/Rainy.toml line 1: handicap.basis is missing", 0),
            0u);
}

// A league name with dots of its own: the settings are the name up to the
// suffix's dot, not up to the first dot.
TEST(LeagueSettingsFor, ALeagueNameWithDotsKeepsThemInTheSettingsFileName) {
  TempDir dir;
  // A decoy: cutting the league name at its first dot would pick this file and give 10 percent
  // instead of 80.
  WriteFile("MY.toml", "[handicap]\npercent = 10\nbasis = 100\n");
  WriteFile("MY.LEAGUE.toml", "[handicap]\npercent = 80\nbasis = 200\n");
  const SettingsResult result = LeagueSettingsFor("MY.LEAGUE.LDA");
  ASSERT_TRUE(std::holds_alternative<LeagueSettings>(result));
  ASSERT_TRUE(std::get<LeagueSettings>(result).handicap);
  EXPECT_EQ(std::get<LeagueSettings>(result).handicap->percent, 80);
}

// Two files whose names differ only in capitals: neither is taken.
TEST(LeagueSettingsFor, TwoFilesOfOneNameInOtherCapitalsAreRefused) {
  TempDir dir;
  WriteFile("SUNNY.toml", "[handicap]\npercent = 80\nbasis = 200\n");
  // Needs a file system that tells capitals apart; elsewhere this write would land in the first
  // file and there would be no twin to refuse.
  WriteFile("sunny.TOML", "[handicap]\npercent = 90\nbasis = 220\n");
  const SettingsResult result = LeagueSettingsFor("SUNNY.LDA");
  ASSERT_TRUE(std::holds_alternative<SettingsError>(result));
  EXPECT_EQ(SettingsErrorText(std::get<SettingsError>(result)),
            "SUNNY.toml: the file has a twin, sunny.TOML, whose name differs only in capitals; "
            "either could be the league's settings, so neither is read: remove or rename one");
}

TEST(LeagueSettingsFor, AFileThatCannotBeReadIsAnErrorOfTheWholeFile) {
  TempDir dir;
  // A folder under the settings name exists but cannot be read as a file. It must give an error,
  // since treating it as absent would quietly apply the defaults.
  std::filesystem::create_directory("SUNNY.toml");
  SettingsResult result = LeagueSettingsFor("SUNNY.LDA");
  ASSERT_TRUE(std::holds_alternative<SettingsError>(result));
  EXPECT_EQ(std::get<SettingsError>(result).line, 0);
  EXPECT_NE(std::get<SettingsError>(result).reason.find("cannot be read"), std::string::npos);

  // The content is one valid TOML comment, so size is the sole reason to refuse it: 2 + 1,048,576
  // + 1 bytes, three more than 1 MiB.
  WriteFile("BIG.toml", "# " + std::string(std::size_t{1} << 20, 'x') + "\n");
  result = LeagueSettingsFor("BIG.LDA");
  ASSERT_TRUE(std::holds_alternative<SettingsError>(result));
  EXPECT_EQ(std::get<SettingsError>(result).line, 0);
  EXPECT_NE(std::get<SettingsError>(result).reason.find("larger than 1 MiB"), std::string::npos);
}

}  // namespace
}  // namespace pt::sheet
