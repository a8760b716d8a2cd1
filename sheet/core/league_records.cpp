/*
 * Turns a failed load or a settings error into one line of text for the user. The failure's file,
 * record and item give the place, and its code decides between a file that ends too soon and one
 * that cannot be read. The two notes put the program's name in front and a check command behind.
 * The name tables are indexed by the item numbers the load reports, so they must keep the files'
 * item order.
 */
#include "sheet/core/league_records.h"

#include <array>

#include "toolkit/text/error_codes.h"

namespace pt::sheet {

namespace {

constexpr std::array<std::string_view, 3> kHeaderItems = {"title", "number of teams",
                                                          "bowler records per team"};
constexpr std::array<std::string_view, 5> kTeamItems = {"team name", "2nd item", "3rd item",
                                                        "4th item", "5th item"};
// Has to agree with League's column constants: surname 0, given name 1, team 3, average 6.
constexpr std::array<std::string_view, 11> kBowlerItems = {
    "surname", "given name", "3rd item", "team",      "5th item", "6th item",
    "average", "8th item",   "9th item", "10th item", "11th item"};

template <std::size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& names, int item) {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  return item >= 0 && static_cast<std::size_t>(item) < N ? names[static_cast<std::size_t>(item)]
                                                         : std::string_view("item");
}

std::string Ordinal(int n) {
  // 11 to 13 take "th" whatever their last digit: 12th and 112th, but 22nd.
  const int tens = n % 100;
  const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                       : n % 10 == 1              ? "st"
                       : n % 10 == 2              ? "nd"
                       : n % 10 == 3              ? "rd"
                                                  : "th";
  return std::to_string(n) + suffix;
}

}  // namespace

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
  // Settled before a place is built, since nothing was read yet: a bowler file that did not open
  // would otherwise be reported as failing "before bowler record 0".
  if (failure.where == LoadStep::LeagueOpen || failure.where == LoadStep::BowlerOpen) {
    if (failure.code == code::kFileNotFound) return file + " is not in this folder" + code;
    return file + " cannot be opened" + code;
  }
  // "in team record 3, before its 4th item" or "before team record 3".
  auto in_record = [&failure](const char* kind, std::string_view item_name) {
    const std::string record = std::string(kind) + " record " + std::to_string(failure.record);
    // Nothing of this record was read, so the break lies between records.
    if (failure.item == 0) return "before " + record;
    std::string place = "in " + record + ", before its " + Ordinal(failure.item + 1) + " item";
    // A name such as "4th item" would only repeat the ordinal. Item 6 of bowler record 2 gives "in
    // bowler record 2, before its 7th item (average)".
    if (!item_name.ends_with("item")) place += " (" + std::string(item_name) + ")";
    return place;
  };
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

namespace {
// The command that lists every problem of the league, for league as the
// user named it; quoted for the shell when the name holds more than
// letters, digits and _-./
std::string CheckCommand(std::string_view league) {
  std::string shown(league);
  if (league.empty() || league.find_first_not_of(
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-./") !=
                            std::string_view::npos) {
    // An empty name is quoted too, so that the command still gets an argument. A single quote
    // cannot stand inside single quotes, so each one closes the text, adds an escaped quote and
    // opens it again: PIN'S becomes 'PIN'\''S'.
    shown = "'";
    for (const char c : league) shown += c == '\'' ? std::string("'\\''") : std::string(1, c);
    shown += "'";
  }
  return ". To list every problem of the league: ptsheet --check-league " + shown;
}
}  // namespace

std::string LoadFailureNote(const LoadFailure& failure, std::string_view league_file,
                            std::string_view bowler_file, std::string_view league) {
  return "ptsheet: " + DescribeLoadFailure(failure, league_file, bowler_file) +
         CheckCommand(league);
}

std::string SettingsFailureNote(const SettingsError& error, std::string_view league) {
  return "ptsheet: " + SettingsErrorText(error) + CheckCommand(league);
}

}  // namespace pt::sheet
