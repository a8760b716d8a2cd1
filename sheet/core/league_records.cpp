/*
 * Turns the results of loading a league into sentences for its user. A failure, a character fault,
 * a comma average or a settings error comes in as a struct and leaves as a string; no state is
 * kept between calls. DescribeLoadFailure says where and why a load stopped, taking record wording
 * from the item-name tables and character wording from CharacterFaultText. The Reason functions
 * add the check command to such a sentence, and the Note functions put "ptsheet: " in front for
 * the terminal.
 */
#include "sheet/core/league_records.h"

#include <array>
#include <cstdio>

#include "toolkit/text/cp437.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/numbers.h"

namespace pt::sheet {

namespace {

// The index is the item's number in its record, from 0. The sizes of these three tables, 3, 5 and
// 11, stand again as words in DescribeLoadFailure's message on a shifted line, so a change of
// record layout must touch both.
constexpr std::array<std::string_view, 3> kHeaderItems = {"title", "number of teams",
                                                          "bowler records per team"};
constexpr std::array<std::string_view, 5> kTeamItems = {"team name", "2nd item", "3rd item",
                                                        "4th item", "5th item"};
constexpr std::array<std::string_view, 11> kBowlerItems = {
    "surname", "given name", "3rd item", "team",      "5th item", "6th item",
    "average", "8th item",   "9th item", "10th item", "11th item"};

template <std::size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& names, int item) {
  // The sign is tested before the cast, since a negative item would turn into a huge index. An
  // item outside the table gets the plain word "item", which in_record below recognises by its
  // ending and leaves out.
  return item >= 0 && static_cast<std::size_t>(item) < N ? names[static_cast<std::size_t>(item)]
                                                         : std::string_view("item");
}

std::string Ordinal(int n) {
  // The last two digits are looked at first because 11 to 13 break the rule of the last digit: 111
  // gives 11 and so "111th", while 121 gives 21 and falls through to "121st".
  const int tens = n % 100;
  const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                       : n % 10 == 1              ? "st"
                       : n % 10 == 2              ? "nd"
                       : n % 10 == 3              ? "rd"
                                                  : "th";
  return std::to_string(n) + suffix;
}

// "C9 CD"
std::string HexBytes(std::string_view bytes) {
  std::string hex;
  for (const char c : bytes) {
    // Room for a space, two hex digits and the closing zero.
    char two[4];
    // The step through unsigned char matters where char is signed: byte C9 would otherwise widen
    // to FFFFFFC9 and be cut off by the buffer. The separator goes before every byte but the
    // first.
    std::snprintf(two, sizeof two, "%s%02X", hex.empty() ? "" : " ",
                  static_cast<unsigned>(static_cast<unsigned char>(c)));
    hex += two;
  }
  return hex;
}

// Whether a terminal shows the character as a glyph of its own: letters,
// punctuation, signs, arrows and CJK, but no control, format character (a
// direction mark, a line separator) or private use, which are named only by
// their number.
bool IsCombiningAccent(char32_t cp) { return cp >= 0x0300 && cp <= 0x036F; }

bool Shows(char32_t cp) {
  if (IsCombiningAccent(cp)) return false;  // it would sit on the parenthesis
  // The gaps between the ranges do the excluding: U+200E and U+2028 fall between them, and private
  // use from U+E000 lies past the last. Anything above U+D7AF, such as U+1F600, is also named by
  // number alone.
  return (cp >= 0xA0 && cp < 0x2000) || (cp >= 0x2010 && cp <= 0x2027) ||
         (cp >= 0x2030 && cp <= 0x205E) || (cp >= 0x20A0 && cp <= 0x214F) ||
         (cp >= 0x2190 && cp <= 0x2BFF) || (cp >= 0x3000 && cp <= 0x9FFF) ||
         (cp >= 0xAC00 && cp <= 0xD7AF);
}

// An accent an editor writes after its letter (E, then U+0301, for É):
// what to write instead, with a letter CP437 has that takes it.
std::string AccentHint(char32_t cp) {
  // Each row pairs an accent with one sample letter, so U+0301 gives "(E and U+0301 for É)". An
  // accent without a row gets the general advice at the end.
  static constexpr struct {
    char32_t accent;
    const char* letter;
    const char* composed;  // UTF-8
  } kExamples[] = {
      {0x0300, "a", "\u00E0"}, {0x0301, "E", "\u00C9"}, {0x0302, "a", "\u00E2"},
      {0x0303, "N", "\u00D1"}, {0x0308, "U", "\u00DC"}, {0x030A, "A", "\u00C5"},
      {0x0327, "C", "\u00C7"},
  };
  const std::string lead = "it is an accent written after its letter";
  for (const auto& example : kExamples)
    if (example.accent == cp)
      return lead + " (" + example.letter + " and " + CodePointName(cp) + " for " +
             example.composed + "): write the letter with its accent as one character (" +
             example.composed + "), as code page 437 has it, or the letter alone";
  return lead +
         ": write the letter with its accent as one character where code page 437 has "
         "it, or the letter alone";
}

// "O or ô", "O, ô or ö": what CP437 has, as the terminal shows it.
std::string Alternatives(char32_t cp) {
  const std::u32string choices = cp437_alternatives(cp);
  std::string words;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) words += i + 1 == choices.size() ? " or " : ", ";
    // Each choice goes from Unicode to its CP437 byte and back out as UTF-8. With no choices the
    // result is empty, which CharacterFaultText takes as the sign to say "write it otherwise".
    words += cp437_to_utf8(std::string(1, static_cast<char>(unicode_to_cp437(choices[i]))));
  }
  return words;
}

}  // namespace

std::string CodePointName(char32_t cp) {
  char name[16];
  // At least four digits, padded with zeros: D4 becomes U+00D4, while 1F600 keeps its five. Even
  // eight digits fit the buffer.
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

std::string CharacterFaultText(const CharacterFault& fault, bool byte_order_mark) {
  // Bytes that are not UTF-8 form no character, so this case returns before code_point is used.
  if (fault.not_utf8)
    return "the bytes " + HexBytes(fault.bytes) + " are not UTF-8, which " +
           (byte_order_mark ? "the byte-order mark at the file's start says it is: remove the "
                              "mark, or save the file as UTF-8"
                            : "the league's settings say it is (encoding = \"UTF-8\"): save the "
                              "file as UTF-8, or set encoding = \"CP437\"");
  const std::string alternatives = Alternatives(fault.code_point);
  const std::string character = Shows(fault.code_point)
                                    ? fault.bytes + " (" + CodePointName(fault.code_point) + ")"
                                    : "the character " + CodePointName(fault.code_point);
  const std::string lacking = character + " is not in code page 437, which the league is read in: ";
  // Accents are answered before the alternatives are used, since the remedy concerns the letter
  // before the accent as well.
  if (IsCombiningAccent(fault.code_point)) return lacking + AccentHint(fault.code_point);
  return lacking + "write " + (alternatives.empty() ? "it otherwise" : alternatives + " instead");
}

std::string_view HeaderItemName(int item) { return NameIn(kHeaderItems, item); }
std::string_view TeamItemName(int item) { return NameIn(kTeamItems, item); }
std::string_view BowlerItemName(int item) { return NameIn(kBowlerItems, item); }

std::string BowlerItemList() {
  std::string list;
  for (const std::string_view name : kBowlerItems) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

std::string DescribeLoadFailure(const LoadFailure& failure, std::string_view league_file,
                                std::string_view bowler_file) {
  const bool bowlers = failure.file == LeagueFile::Bowlers;
  const std::string file(bowlers ? bowler_file : league_file);
  const std::string code = " (code " + std::to_string(failure.code) + ")";
  // From here the cases run from the most particular to the general. A file that did not open has
  // no record or item to tell of, so it is settled first.
  if (failure.where == LoadStep::LeagueOpen || failure.where == LoadStep::BowlerOpen) {
    if (failure.code == code::kFileNotFound) return file + " is not in this folder" + code;
    return file + " cannot be opened" + code;
  }
  // "in team record 3, before its 4th item" or "before team record 3".
  auto in_record = [&failure](const char* kind, std::string_view item_name) {
    const std::string record = std::string(kind) + " record " + std::to_string(failure.record);
    // Item 0 means that nothing of the record was read, hence "before team record 8". Item 6 of
    // bowler record 40 gives "in bowler record 40, before its 7th item (average)".
    if (failure.item == 0) return "before " + record;
    std::string place = "in " + record + ", before its " + Ordinal(failure.item + 1) + " item";
    // Names such as "3rd item" would only repeat the ordinal just written.
    if (!item_name.ends_with("item")) place += " (" + std::string(item_name) + ")";
    return place;
  };
  // Comes before the general wording, which would point to the place where the items ran out and
  // not to the line that caused it.
  if (failure.shifted) {
    const std::size_t items = failure.shifted->items;
    return file + " line " + std::to_string(failure.shifted->line) + " has " +
           std::to_string(items) + (items == 1 ? " item" : " items") +
           "; the file holds a record a line and " +
           (bowlers                      ? "a bowler record has 11"
            : failure.shifted->line == 1 ? "its first line has 3"
                                         : "a team record has 5") +
           ", so every record after it is shifted" + code;
  }
  if (failure.character) {  // the record and item that hold the character
    const std::string record = std::to_string(failure.record);
    // The bowler file is asked about first because record 0 stands for the title line in the
    // league file only.
    const std::string where =
        bowlers ? "bowler record " + record + " (" + std::string(BowlerItemName(failure.item)) + ")"
        : failure.record == 0
            ? "the first line (" + std::string(HeaderItemName(failure.item)) + ")"
            : "team record " + record + " (" + std::string(TeamItemName(failure.item)) + ")";
    return file + " line " + std::to_string(failure.character->line) + ", " + where + ": " +
           CharacterFaultText(*failure.character, failure.byte_order_mark) + code;
  }
  std::string place;
  if (bowlers) {
    place = in_record("bowler", BowlerItemName(failure.item));
  } else if (failure.record == 0) {
    place = "in its first line, before the " + std::string(HeaderItemName(failure.item));
  } else {
    place = in_record("team", TeamItemName(failure.item));
  }
  if (failure.code == code::kInputPastEnd) return file + " ends " + place + code;
  return file + " cannot be read " + place + code;
}

std::string CommaAverageText(const CommaNumber& average) {
  char read_as[32];
  // %g writes no needless decimals, so the 152 read from "152,4" shows as "152" and not
  // "152.000000".
  std::snprintf(read_as, sizeof read_as, "%g", static_cast<double>(text_number(average.text)));
  std::string mended = average.text;
  // The text must hold a comma, as find's result is used as an index unchecked. Only the first
  // comma is changed, and in a copy, so that the message can quote the text as the file has it.
  mended[mended.find(',')] = '.';
  return "the average \"" + cp437_to_utf8(average.text) +
         "\" is written with a decimal comma and read as " + read_as + "; write " +
         cp437_to_utf8(mended);
}

std::string CommaAverageNote(const CommaNumber& average, std::string_view bowler_file) {
  return "ptsheet: " + std::string(bowler_file) + " line " + std::to_string(average.line) +
         ": warning: " + CommaAverageText(average);
}

namespace {
// The command that lists every problem of the league, for league as the
// user named it; quoted for the shell when the name holds more than
// letters, digits and _-./
std::string CheckCommand(std::string_view league) {
  std::string shown(league);
  // The empty name needs its own test: it holds no character to object to, yet unquoted it would
  // leave the command without an argument. Quoted, it shows as ''.
  if (league.empty() || league.find_first_not_of(
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-./") !=
                            std::string_view::npos) {
    shown = "'";
    // Nothing can be escaped inside single quotes, so a quote in the name closes them, adds an
    // escaped quote and opens them again: men's becomes 'men'\''s'.
    for (const char c : league) shown += c == '\'' ? std::string("'\\''") : std::string(1, c);
    shown += "'";
  }
  // Opens with a full stop because the sentences it is added to end without one.
  return ". To list every problem of the league: ptsheet --check-league " + shown;
}
}  // namespace

std::string LoadFailureReason(const LoadFailure& failure, std::string_view league_file,
                              std::string_view bowler_file, std::string_view league) {
  return DescribeLoadFailure(failure, league_file, bowler_file) + CheckCommand(league);
}

std::string LoadFailureNote(const LoadFailure& failure, std::string_view league_file,
                            std::string_view bowler_file, std::string_view league) {
  return "ptsheet: " + LoadFailureReason(failure, league_file, bowler_file, league);
}

// Words the error through SettingsErrorText, so the file, line and key read the same here as
// wherever else that function is used.
std::string SettingsFailureReason(const SettingsError& error, std::string_view league) {
  return SettingsErrorText(error) + CheckCommand(league);
}

std::string SettingsFailureNote(const SettingsError& error, std::string_view league) {
  return "ptsheet: " + SettingsFailureReason(error, league);
}

}  // namespace pt::sheet
