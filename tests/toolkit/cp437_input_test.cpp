// A file's text read as CP437: a UTF-8 file converted as it is read, however
// its bytes come in reads; a CP437 one as it stands; and what the code page
// has for a character it lacks.
#include "toolkit/text/cp437_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/text/cp437.h"

namespace pt {
namespace {

// A stream that serves its bytes at most `step` at a time.
ByteStream InSteps(std::string bytes, std::size_t step) {
  return [bytes, step]() -> ItemReader::Refill {
    auto pos = std::make_shared<std::size_t>(0);
    return [bytes, step, pos](char* buf, std::size_t cap) -> long {
      const std::size_t n = std::min({cap, step, bytes.size() - *pos});
      std::memcpy(buf, bytes.data() + *pos, n);
      *pos += n;
      return static_cast<long>(n);
    };
  };
}

struct Read {
  std::string text;
  int error = 0;  // errno of the failed refill, 0 when it ended
};

// Reads of at most cap bytes: a file bigger than one is decided as it is read.
Read ReadAll(ItemReader::Refill refill, std::size_t cap = 64 * 1024) {
  Read read;
  std::vector<char> buf(cap);
  for (;;) {
    errno = 0;
    const long n = refill(buf.data(), cap);
    if (n < 0) read.error = errno;
    if (n <= 0) return read;
    read.text.append(buf.data(), static_cast<std::size_t>(n));
  }
}

TEST(Cp437Input, EachFileIsReadAsWhatItIsWhateverItsReads) {
  const std::string padding(70000, 'x');  // the first high byte two reads in
  const struct {
    const char* what;
    std::string bytes;
    TextInput input;
    std::string text;  // CP437
    bool utf8, mark;
  } cases[] = {
      {"plain text", "T,1,2\r\nA,B\n", TextInput::Decide, "T,1,2\r\nA,B\n", false, false},
      {"UTF-8 letters", "\xC3\x89LISE,C\xC3\xB4T\xC3\xA9\r\n", TextInput::Decide,
       "\x90LISE,C\x93T\x82\r\n", true, false},
      {"UTF-8 after plain text", padding + "\xC3\x89", TextInput::Decide, padding + "\x90", true,
       false},
      {"the mark", "\xEF\xBB\xBFT,1", TextInput::Decide, "T,1", true, true},
      {"the mark and no more", "\xEF\xBB\xBF", TextInput::Decide, "", true, true},
      {"CP437 box lines", "\xC9\xCD\xCD\xBB CITY \x90", TextInput::Decide,
       "\xC9\xCD\xCD\xBB CITY \x90", false, false},
      {"a UTF-8 pair in CP437 text", "\xC3\xA9 \x82", TextInput::Decide, "\xC3\xA9 \x82", false,
       false},
      {"a sequence cut by the end", "AB\xC3", TextInput::Decide, "AB\xC3", false, false},
      {"UTF-8 asked, plain text", "T,1", TextInput::Utf8, "T,1", true, false},
      {"CP437 asked, UTF-8 text", "\xEF\xBB\xBF\xC3\x89", TextInput::Cp437, "\xEF\xBB\xBF\xC3\x89",
       false, false},
      {"nothing after code 26 is looked at", "A\x1A\xC3\x89\xFF", TextInput::Decide,
       "A\x1A\xC3\x89\xFF", false, false},
  };
  for (const auto& c : cases) {
    for (const std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 16}) {
      SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(step));
      auto reading = std::make_shared<TextReading>();
      const Read read = ReadAll(cp437_text(InSteps(c.bytes, step), c.input, reading));
      EXPECT_EQ(read.error, 0);
      EXPECT_TRUE(read.text == c.text) << ::testing::PrintToString(read.text);
      EXPECT_EQ(reading->utf8, c.utf8);
      EXPECT_EQ(reading->byte_order_mark, c.mark);
      EXPECT_FALSE(reading->stopped);
    }
  }
}

// A character the code page lacks, or bytes that are not UTF-8: the reading
// gives the text before it and a "?" in its place, then fails, and tells the
// line and the bytes; with a choice it puts that in its place and reads on.
TEST(Cp437Input, AFaultStopsTheReadingWhereItIs) {
  const struct {
    const char* what;
    std::string bytes;
    TextInput input;
    std::string before;  // CP437, up to the "?"
    long line;
    std::string fault;
    char32_t code_point;
  } cases[] = {
      {"a letter CP437 lacks, LF", "A\n\xC3\x89\nC\xC3\x94T\xC3\x89\n", TextInput::Decide,
       "A\n\x90\nC", 3, "\xC3\x94", 0xD4},
      {"a letter CP437 lacks, CR LF", "A\r\n\r\nB\xC5\x81", TextInput::Decide, "A\r\n\r\nB", 3,
       "\xC5\x81", 0x141},
      {"after the mark", "\xEF\xBB\xBF\xE2\x80\x9C", TextInput::Decide, "", 1, "\xE2\x80\x9C",
       0x201C},
      {"CP437 bytes read as UTF-8", "OK\rN\x90", TextInput::Utf8, "OK\rN", 2, "\x90", 0},
      {"CP437 bytes after the mark", "\xEF\xBB\xBF\xC9\xCD", TextInput::Decide, "", 1, "\xC9", 0},
  };
  for (const auto& c : cases) {
    for (const std::size_t step : {std::size_t{1}, std::size_t{1} << 16}) {
      SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(step));
      auto reading = std::make_shared<TextReading>();
      const Read read = ReadAll(cp437_text(InSteps(c.bytes, step), c.input, reading));
      EXPECT_EQ(read.error, EILSEQ);
      EXPECT_TRUE(read.text == c.before + "?") << ::testing::PrintToString(read.text);
      ASSERT_TRUE(reading->stopped);
      EXPECT_EQ(reading->stopped->line, c.line);
      EXPECT_EQ(reading->stopped->bytes, c.fault);
      EXPECT_EQ(reading->stopped->code_point, c.code_point);
      EXPECT_EQ(reading->stopped->not_utf8, c.code_point == 0);
    }
  }
  std::vector<long> lines;
  const Read read = ReadAll(cp437_text(
      InSteps("\xC3\x94\n\xC5\x81,\xC3\x89", 1), TextInput::Utf8, std::make_shared<TextReading>(),
      [&lines](const CharacterFault& fault) -> std::optional<char> {
        lines.push_back(fault.line);
        return 'O';
      }));
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(read.text, "O\nO,\x90");
  EXPECT_EQ(lines, (std::vector<long>{1, 2}));
}

// A file bigger than a read is converted before it is known to be UTF-8: one
// that turns out not to be fails the reading, to be read again as CP437, and
// a character CP437 lacks is only a fault in a file that is UTF-8.
TEST(Cp437Input, AFileIsDecidedAsItIsRead) {
  std::string letters;  // E acute, "é" and "ô", lines of them
  for (int k = 0; k < 40; ++k) letters += "\xC3\x89T\xC3\xA9,\xC3\xB4\n";
  std::string converted;
  for (int k = 0; k < 40; ++k) converted += "\x90T\x82,\x93\n";
  enum class Then { Utf8, Cp437, ReadAgain };
  const struct {
    const char* what;
    std::string bytes;
    Then then;
    std::string text;  // what a UTF-8 file gives
    long fault_line;   // of the character CP437 lacks; 0: none
  } cases[] = {
      {"letters, then a box line", letters + "\xE2\x95\x94", Then::Utf8, converted + "\xC9", 0},
      {"letters, then a byte in no sequence", letters + "N\x90", Then::ReadAgain, "", 0},
      {"letters, then a sequence cut by the end", letters + "\xE2\x95", Then::ReadAgain, "", 0},
      {"letters and a sign that is no letter", letters + "\xC9\x90\n", Then::ReadAgain, "", 0},
      {"letters up to code 26", letters + "\x1A\xFF", Then::Utf8, converted + "\x1A\xFF", 0},
      {"a sign that is no letter before code 26", letters + "\xC9\x90\x1A", Then::ReadAgain, "", 0},
      {"CP437 from its first high byte", "\x82T\xC3\xA9," + letters, Then::Cp437, "", 0},
      {"a CP437 box corner and line first", "\xC9\xCD" + letters + "\x90", Then::Cp437, "", 0},
      {"a letter CP437 lacks in CP437 text", letters + "\xC5\x81\n\x90", Then::ReadAgain, "", 0},
      {"a letter CP437 lacks in UTF-8 text", letters + "\xC5\x81\n\xE2\x95\x94", Then::Utf8,
       converted + "L\n\xC9", 41},
  };
  for (const auto& c : cases) {
    for (const std::size_t cap : {std::size_t{4}, std::size_t{7}, std::size_t{64}}) {
      for (const std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
        SCOPED_TRACE(testing::Message() << c.what << ", reads of " << cap << " from " << step);
        auto reading = std::make_shared<TextReading>();
        std::vector<long> faults;
        const Read read = ReadAll(cp437_text(InSteps(c.bytes, step), TextInput::Decide, reading,
                                             [&faults](const CharacterFault& fault) {
                                               faults.push_back(fault.line);
                                               return std::optional<char>('L');
                                             }),
                                  cap);
        EXPECT_EQ(read.error, c.then == Then::ReadAgain ? EILSEQ : 0);
        if (c.then != Then::ReadAgain) {
          EXPECT_TRUE(read.text == (c.then == Then::Utf8 ? c.text : c.bytes))
              << ::testing::PrintToString(read.text);
        }
        EXPECT_EQ(reading->utf8, c.then == Then::Utf8);
        EXPECT_EQ(reading->read_again, c.then == Then::ReadAgain);
        EXPECT_FALSE(reading->tentative);
        EXPECT_EQ(faults, c.fault_line ? std::vector<long>{c.fault_line} : std::vector<long>{});
      }
    }
  }
}

// Without a choice, a fault met before the file is known stops the reading
// only in a UTF-8 file; a reader that stops early has the file decided whole.
TEST(Cp437Input, AFaultOrAStopBeforeTheFileIsKnown) {
  std::string letters, converted;
  for (int k = 0; k < 20; ++k) letters += "\xC3\xA9\r\n", converted += "\x82\r\n";
  for (const char* end : {"\xE2\x95\x94", "\x90"}) {
    const bool utf8 = std::string(end) != "\x90";
    SCOPED_TRACE(utf8 ? "UTF-8" : "CP437");
    const std::string bytes = letters + "A\xC5\x81" + end;
    auto reading = std::make_shared<TextReading>();
    const Read read = ReadAll(cp437_text(InSteps(bytes, 5), TextInput::Decide, reading), 8);
    EXPECT_EQ(read.error, EILSEQ);
    EXPECT_EQ(reading->read_again, !utf8);
    ASSERT_EQ(reading->stopped.has_value(), utf8);
    if (utf8) {
      EXPECT_EQ(read.text, converted + "A?");
      EXPECT_EQ(reading->stopped->line, 21);
      EXPECT_EQ(reading->stopped->code_point, U'\u0141');
    }

    auto stopped = std::make_shared<TextReading>();
    const ByteStream stream = InSteps(bytes, 1 << 16);
    const ItemReader::Refill refill = cp437_text(stream, TextInput::Decide, stopped);
    char buf[8];
    ASSERT_GT(refill(buf, sizeof buf), 0);
    EXPECT_TRUE(stopped->tentative);
    EXPECT_EQ(read_again_as_cp437(stream, *stopped), !utf8);
    EXPECT_FALSE(stopped->tentative);
    EXPECT_EQ(stopped->utf8, utf8);
  }
}

TEST(Cp437Input, WhatTheCodePageHasForACharacterItLacks) {
  const struct {
    char32_t lacking;
    std::u32string has;
  } cases[] = {
      {U'Ô', U"Oô"}, {U'À', U"Aà"}, {U'Õ', U"O"}, {U'ã', U"a"}, {U'Ø', U"O"},
      {U'Ł', U"L"},  {U'ł', U"l"},  {U'Ś', U"S"}, {U'ő', U"o"}, {U'Ÿ', U"Yÿ"},
      {U'Ĺ', U"L"},  {U'ž', U"z"},  {U'İ', U"I"}, {U'Œ', U""},  {U'€', U""},
      {U'’', U"'"},  {U'“', U"\""}, {U'—', U"-"}, {U'ĸ', U"k"}, {U'Ð', U"D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.lacking));
    ASSERT_LT(unicode_to_cp437(c.lacking), 0) << "the code page has it";
    EXPECT_EQ(cp437_alternatives(c.lacking), c.has);
    for (const char32_t has : c.has) EXPECT_GE(unicode_to_cp437(has), 0);
  }
}

}  // namespace
}  // namespace pt
