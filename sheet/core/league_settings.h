// A league's own settings: NAME.toml beside NAME.LDA and NAME.BDA, found as
// they are (any case of the name and the suffix). A league without the file
// has the default settings, and its sheets are exactly those of the files.
// Its keys are the rows of sheet/core/settings_table.cpp.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pt::sheet {

// handicap = percent x (basis - average), the average's fraction dropped
// first and the handicap's after; 0 instead of a negative one unless the
// league allows it; at most the maximum when one is set.
struct HandicapRule {
  int percent = 0;  // 1 to 100
  int basis = 0;    // 1 to 300
  std::optional<int> maximum;
  bool negative = false;
  bool operator==(const HandicapRule&) const = default;
};

// How the sheets of a match are laid on the pages of a PDF.
enum class SheetPages {
  Team,   // a page for each team's sheet
  Match,  // both sheets of a match on one page where they fit
};

// The characters of the league's two files.
enum class FileEncoding {
  Detect,  // UTF-8 when the whole file reads as UTF-8 text, else CP437
  Cp437,
  Utf8,
};

// The settings' ranges, which the command line's options keep as well.
inline constexpr int kMostPercent = 100;  // from 1
inline constexpr int kMostBasis = 300;    // from 1
inline constexpr int kMostMaximum = 300;  // from 0
inline constexpr int kMostCopies = 100;   // from 1
inline constexpr std::size_t kLongestPaperName = 32;
inline constexpr int kMostLineup = 10;      // from 1
inline constexpr int kMostVacancy = 300;    // from 1
inline constexpr int kMostSubstitutes = 5;  // from 0
inline constexpr int kMostGames = 4;        // from 1
inline constexpr int kStandardGames = 3;

// A paper name: 1 to kLongestPaperName printable ASCII characters.
bool IsPaperName(std::string_view name);

// A team's lineup on its sheet: a team short of the playing strength bowls
// a vacancy score for each missing bowler, and the captain writes the
// substitutes' names into empty rows.
struct Lineup {
  int bowlers = 0;             // the playing strength, 1 to 10
  std::optional<int> vacancy;  // the vacancy score; none: the vacancy's cells empty
  int substitutes = 0;         // empty rows after the vacancies
  bool operator==(const Lineup&) const = default;
};

struct LeagueSettings {
  std::optional<HandicapRule> handicap;
  std::optional<std::string> paper;  // a paper name ("A4", "letter"); none: as the printer has it
  SheetPages pages = SheetPages::Team;
  int copies = 1;
  FileEncoding encoding = FileEncoding::Detect;
  // The [lineup] table's keys as read; the lineup applies only with bowlers.
  std::optional<int> lineup_bowlers;
  std::optional<int> vacancy;
  int substitutes = 0;
  int games = kStandardGames;  // a sheet's game columns
  bool operator==(const LeagueSettings&) const = default;
};

// The lineup the settings give; none without [lineup] bowlers.
std::optional<Lineup> LineupOf(const LeagueSettings& settings);

// What is wrong with a settings file, where.
struct SettingsError {
  std::string file;    // as messages name it
  int line = 0;        // 0 when the file as a whole is wrong (unreadable)
  std::string key;     // "handicap.percent"; "" when no key is to blame
  std::string reason;  // in words, without the file, line and key
};

using SettingsResult = std::variant<LeagueSettings, SettingsError>;

// The settings a file's text gives; file_name is only for the error.
SettingsResult ParseLeagueSettings(std::string_view text, const std::string& file_name);

// The settings of the league whose league file is at league_file (as named:
// "SUNNY.LDA", "../leagues/sunny.lda"): the file of the same base name and
// the suffix ".toml" in that folder, any case of either; a league without
// one has the default settings. An unreadable file is an error.
SettingsResult LeagueSettingsFor(const std::string& league_file);

// How the league's files are read by these settings: as they say, or
// decided on each file when there are none or they are broken.
FileEncoding EncodingOf(const SettingsResult& settings);

// One line for a message: "SUNNY.toml line 3: handicap.percent must be a
// whole number from 1 to 100, not 120"; "SUNNY.toml line 2: the file is not
// TOML (...)" without a key; no line for the file as a whole.
std::string SettingsErrorText(const SettingsError& error);

}  // namespace pt::sheet
