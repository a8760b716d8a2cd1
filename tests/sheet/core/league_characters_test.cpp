// What decides a league file's characters: well-formed UTF-8 with a sequence
// of three or four bytes is UTF-8 wherever in the file that sequence stands;
// two-byte sequences alone are UTF-8 only when they are letters; one byte in
// no sequence, anywhere, makes the file CP437. A character CP437 lacks is
// named with the line it stands on, whatever the file's line ends.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sheet/core/league_load.h"
#include "toolkit/text/separator_scan.h"

namespace pt::sheet {
namespace {

const std::string kLda = "LEAGUE,2,2\r\nA,,,,\r\nB,,,,\r\n";
const std::string kFar(200000, ' ');

std::string Record(const std::string& surname, const char* end = "\r\n") {
  return surname + ",G,M,A,27,4113,150,201,540,12,0" + end;
}

std::string Bowlers(const std::string& third_surname, const std::string& after = "") {
  return Record("HÉLLOWAY") + Record("S2") + Record(third_surname) + Record("S4") + after;
}

TEST(LeagueCharacters, LongSequencesDecideOnTheStructure) {
  const struct {
    const char* what;
    std::string bda;
    std::optional<char32_t> fault;  // the character the load stops at; none: it loads
    std::string first_surname;      // when it loads
  } cases[] = {
      {"an emoji in a record", Bowlers("S\xF0\x9F\x8E\xB3"), U'\U0001F3B3', ""},
      {"U+FFFD in a record", Bowlers("S\xEF\xBF\xBD"), U'\uFFFD', ""},
      {"CJK in a record", Bowlers("\xE5\xB1\xB1"), U'\u5C71', ""},
      {"an emoji past the last record", Bowlers("S3", "\xF0\x9F\x8E\xB3\r\n"), std::nullopt,
       "H\x90LLOWAY"},
      {"a box line past the last record", Bowlers("S3", "\xE2\x95\x94"), std::nullopt,
       "H\x90LLOWAY"},
      {"a CP437 byte past the last record", Bowlers("S3", "\x90"), std::nullopt, "H\xC3\x89LLOWAY"},
      // Past the first read: the rest of the file is looked at in a pass of its own.
      {"a CP437 byte reads past the last record", Bowlers("S3", kFar + "\x90"), std::nullopt,
       "H\xC3\x89LLOWAY"},
      {"an emoji reads past the last record", Bowlers("S3", kFar + "\xF0\x9F\x8E\xB3"),
       std::nullopt, "H\x90LLOWAY"},
      {"an emoji and a CP437 byte", Bowlers("S\xF0\x9F\x8E\xB3", "\x90"), std::nullopt,
       "H\xC3\x89LLOWAY"},
      {"a two-byte sign that is no letter", Bowlers("S\xC9\x90"), std::nullopt, "H\xC3\x89LLOWAY"},
      {"that sign and an emoji", Bowlers("S\xC9\x90", "\xF0\x9F\x8E\xB3"), U'\u0250', ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadResult loaded = LoadLeague(LeagueBytes(kLda, c.bda));
    if (!c.fault) {
      ASSERT_TRUE(loaded.ok()) << loaded.failure.code;
      EXPECT_EQ(loaded.league->bowler(0, League::kSurname), c.first_surname);
      continue;
    }
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.failure.code, 5);
    EXPECT_EQ(loaded.failure.record, 3);
    EXPECT_EQ(loaded.failure.item, League::kSurname);
    ASSERT_TRUE(loaded.failure.character);
    EXPECT_EQ(loaded.failure.character->code_point, *c.fault);
    EXPECT_EQ(loaded.failure.character->line, 3);
  }
}

void ExpectSameCells(const CellTable& a, const CellTable& b) {
  ASSERT_EQ(a.rows(), b.rows());
  for (std::size_t r = 0; r < a.rows(); ++r)
    for (int c = 0; c < a.columns(); ++c) EXPECT_EQ(a.cell(r, c), b.cell(r, c)) << r << "," << c;
}

// Letters (E acute) for most of a read: a surname that puts the record
// after its own at `at`, past the bytes before it.
std::string SurnameUpTo(std::size_t at, std::size_t before) {
  const std::size_t n = at - before - Record("").size();
  std::string surname = n % 2 ? "P" : "";
  for (std::size_t k = 0; k < n / 2; ++k) surname += "\xC3\x89";
  return surname;
}

// A file converted as UTF-8 before it is known to be: one that then is not
// loads as its CP437 reading, cell for cell; a character CP437 lacks is only
// a fault of one that is.
TEST(LeagueCharacters, AFileIsDecidedAsItIsLoaded) {
  const struct {
    const char* what;
    std::string third, after;       // the third surname, the bytes after the last record
    std::optional<char32_t> fault;  // none: it loads as CP437
  } cases[] = {
      {"a byte in no sequence at the end", "\xC3\x89S", "\x90", std::nullopt},
      {"a sign that is no letter", "\xC9\x90S", "", std::nullopt},
      {"a letter CP437 lacks, then a byte in no sequence", "\xC5\x81S", "\x90", std::nullopt},
      {"a letter CP437 lacks in UTF-8", "\xC5\x81S", "\xE2\x95\x94", U'\u0141'},
  };
  const std::string first = Record("H\xC3\x89LLOWAY");
  for (const auto& c : cases) {
    for (const std::size_t at : {65534, 65535, 65536}) {
      SCOPED_TRACE(testing::Message() << c.what << ", at " << at);
      // The sequence at `at` is cut by the first read, or begins or ends one.
      const std::string second = Record(SurnameUpTo(at, first.size()));
      const std::string bda = first + second + Record(c.third) + Record("S4") + c.after;
      ASSERT_EQ(bda.substr(at, 2), c.third.substr(0, 2));
      const LoadResult loaded = LoadLeague(LeagueBytes(kLda, bda));
      if (c.fault) {
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.failure.record, 3);
        ASSERT_TRUE(loaded.failure.character);
        EXPECT_EQ(loaded.failure.character->code_point, *c.fault);
        EXPECT_EQ(loaded.failure.character->line, 3);
        continue;
      }
      const LoadResult cp437 = LoadLeague(LeagueBytes(kLda, bda, FileEncoding::Cp437));
      ASSERT_TRUE(loaded.ok()) << loaded.failure.code;
      ASSERT_TRUE(cp437.ok());
      EXPECT_EQ(loaded.league->bowler(0, League::kSurname), "H\xC3\x89LLOWAY");
      ExpectSameCells(loaded.league->bowlers, cp437.league->bowlers);
    }
  }
  // The league file alike, read again from its title on.
  const std::string lda =
      "L\xC3\x89"
      "AGUE,2,2\r\n" +
      SurnameUpTo(70000, 0) + ",,,,\r\nB,,,,\r\n\x90";
  const LoadResult loaded = LoadLeague(LeagueBytes(lda, Bowlers("S3")));
  const LoadResult cp437 = LoadLeague(LeagueBytes(lda, Bowlers("S3"), FileEncoding::Cp437));
  ASSERT_TRUE(loaded.ok()) << loaded.failure.code;
  ASSERT_TRUE(cp437.ok());
  EXPECT_EQ(loaded.league->title,
            "L\xC3\x89"
            "AGUE");
  ExpectSameCells(loaded.league->teams, cp437.league->teams);
}

// The line is counted only once a character fails: it must still be the
// line of the file, past buffers and in every kind of line end.
TEST(LeagueCharacters, AFaultNamesItsLineInAnyLineEnds) {
  const std::string padding(70000, 'P');  // a first record longer than a read
  for (const SeparatorScan scan : {SeparatorScan::Wide, SeparatorScan::Portable}) {
    use_separator_scan(scan);
    for (const char* end : {"\r\n", "\n", "\r", "\r\r\n"}) {
      SCOPED_TRACE(testing::Message() << "line end of " << std::string(end).size() << " bytes");
      const bool doubled = std::string(end) == "\r\r\n";  // a CR alone, then CR LF
      std::string bda = "\xEF\xBB\xBF" + Record(padding + "É", end);
      for (int r = 2; r <= 5; ++r) bda += Record(r == 4 ? "COT\xC3\x89\xE2\x82\xAC" : "S", end);
      const LoadResult loaded = LoadLeague(LeagueBytes("LEAGUE,2,3\r\nA,,,,\r\nB,,,,\r\n", bda));
      ASSERT_FALSE(loaded.ok());
      ASSERT_TRUE(loaded.failure.character);
      EXPECT_EQ(loaded.failure.character->code_point, U'\u20AC');
      EXPECT_EQ(loaded.failure.character->line, doubled ? 7 : 4);
    }
  }
  use_separator_scan(SeparatorScan::Wide);
}

}  // namespace
}  // namespace pt::sheet
