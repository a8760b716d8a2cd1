/*
 * Describes each settings key as constant data: where it stands, its type and limits, and a
 * captureless lambda that stores its value in LeagueSettings. The setters check nothing
 * themselves, so a value has to pass its row's type and range before set is called. Each setter
 * reads just the one member of SettingValue that fits its row's type. The handicap setters all go
 * through Rule, which lets the keys of that table arrive in any order and still fill one rule.
 */
#include "sheet/core/settings_table.h"

namespace pt::sheet {

namespace {

// The handicap rule the [handicap] keys fill in, made at its first key.
HandicapRule& Rule(LeagueSettings& settings) {
  // The test keeps a rule that already exists: emplace on each call would replace it, and a basis
  // read after percent would wipe the percent. Any one handicap key, even maximum alone, leaves
  // settings.handicap engaged, which is why percent and basis are marked required in their rows.
  return settings.handicap ? *settings.handicap : settings.handicap.emplace();
}

// Each choice list in the order of the values it gives.
constexpr std::string_view kPageChoices[] = {"team", "match"};
// The pages setter indexes this with v.choice, the place of the text in kPageChoices: "match" is
// at place 1 and gives SheetPages::Match. Reordering one list alone still compiles but swaps the
// meanings.
constexpr SheetPages kPagesByChoice[] = {SheetPages::Team, SheetPages::Match};
constexpr std::string_view kEncodingChoices[] = {"CP437", "UTF-8"};
constexpr FileEncoding kEncodingByChoice[] = {FileEncoding::Cp437, FileEncoding::Utf8};

using T = SettingType;
using S = LeagueSettings;
using V = SettingValue;

// clang-format off
constexpr SettingRow kRows[] = {
    {.table = "", .key = "encoding", .type = T::Choice, .choices = kEncodingChoices,
     .any_case = true,
     .set = [](S& s, const V& v) { s.encoding = kEncodingByChoice[v.choice]; },
     .description = "how the two league files' characters are read (else decided on each file)"},
    {.table = "handicap", .key = "percent", .type = T::WholeNumber, .low = 1, .high = kMostPercent,
     .required = true,
     .set = [](S& s, const V& v) { Rule(s).percent = v.number; },
     .description = "the share of the difference between the basis and the average that is given"},
    {.table = "handicap", .key = "basis", .type = T::WholeNumber, .low = 1, .high = kMostBasis,
     .required = true,
     .set = [](S& s, const V& v) { Rule(s).basis = v.number; },
     .description = "the score the averages are measured against"},
    {.table = "handicap", .key = "maximum", .type = T::WholeNumber, .low = 0, .high = kMostMaximum,
     .set = [](S& s, const V& v) { Rule(s).maximum = v.number; },
     .description = "the most a bowler gets (else no maximum)"},
    {.table = "handicap", .key = "negative", .type = T::Flag, .default_value = "false",
     .set = [](S& s, const V& v) { Rule(s).negative = v.flag; },
     .description = "whether a bowler above the basis gets a negative handicap (else 0)"},
    {.table = "sheets", .key = "games", .type = T::WholeNumber, .low = 1, .high = kMostGames,
     .default_value = "3",
     .set = [](S& s, const V& v) { s.games = v.number; },
     .description = "the games of a night, a column each on the sheet"},
    {.table = "sheets", .key = "paper", .type = T::Text, .low = 1,
     .high = static_cast<int>(kLongestPaperName), .what = "a paper name (\"A4\", \"letter\")",
     .set = [](S& s, const V& v) { s.paper = v.text; },
     .description = "the paper of a PDF, a name the printer knows (else the printer's)"},
    {.table = "sheets", .key = "pages", .type = T::Choice, .choices = kPageChoices,
     .default_value = "\"team\"",
     .set = [](S& s, const V& v) { s.pages = kPagesByChoice[v.choice]; },
     .description = "how a PDF lays out the sheets: a page a team, or a match where it fits"},
    {.table = "sheets", .key = "copies", .type = T::WholeNumber, .low = 1, .high = kMostCopies,
     .default_value = "1",
     .set = [](S& s, const V& v) { s.copies = v.number; },
     .description = "copies of each job sent to the printer"},
    {.table = "lineup", .key = "bowlers", .type = T::WholeNumber, .low = 1, .high = kMostLineup,
     .set = [](S& s, const V& v) { s.lineup_bowlers = v.number; },
     .description = "the bowlers a team plays with (else no vacancy or substitute rows)"},
    {.table = "lineup", .key = "vacancy", .type = T::WholeNumber, .low = 1, .high = kMostVacancy,
     .set = [](S& s, const V& v) { s.vacancy = v.number; },
     .description = "the score a missing bowler bowls (else the vacancy's cells are empty)"},
    {.table = "lineup", .key = "substitutes", .type = T::WholeNumber, .low = 0,
     .high = kMostSubstitutes, .default_value = "0",
     .set = [](S& s, const V& v) { s.substitutes = v.number; },
     .description = "empty rows for the substitutes' names, after the vacancies"},
};
// clang-format on

static_assert(std::size(kPageChoices) == std::size(kPagesByChoice));
// These compare lengths only. A choice added to one list of a pair stops the build here, where
// otherwise its place could index past the end of the value list; the pairing of the entries still
// has to be kept by hand.
static_assert(std::size(kEncodingChoices) == std::size(kEncodingByChoice));

}  // namespace

// The span refers to an array that lives as long as the program, so callers may keep it.
std::span<const SettingRow> SettingRows() { return kRows; }

}  // namespace pt::sheet
