/*
 * Turns the arguments of a batch run into one BatchRequest, or into the UsageError that says why
 * it cannot. A single command table ties each option to its help and to a small function that
 * checks the option's value and stores it in the request. ParseBatchArgs hands that table to
 * ParseOptions together with an empty request, then tests what no single option can see: missing
 * parts and options that exclude each other. An error drops the half-filled request, so a caller
 * gets either a request that passed every test or a message. No league or schedule is opened here;
 * their names and texts are only stored.
 */
#include "sheet/cli/batch_args.h"

#include <algorithm>
#include <charconv>

#include "sheet/cli/schedule.h"
#include "sheet/cli/typed_text.h"

namespace pt::sheet {

namespace {

// The suffixes a file output's name may end in (in any case) are the output table's.
using output::kFileOutputs;

// Empty when no entry of the output table fits the name. The "-" of standard output is not a file
// form, so Output deals with it before asking here.
std::optional<FileForm> FileFormOf(const std::string& name) {
  if (const output::FileOutput* file = output::file_output_named(name)) return file->form;
  return std::nullopt;
}

// --output's forms in the usage: a file of each suffix, and - for standard output.
std::vector<std::string> OutputForms() {
  std::vector<std::string> forms;
  // The table's suffixes carry their own dot, so "FILE" and ".pdf" join to "FILE.pdf". An entry
  // added to the table shows up here without a change.
  for (const output::FileOutput& s : kFileOutputs)
    forms.push_back("FILE" + std::string(s.output.suffix));
  forms.emplace_back("-");
  return forms;
}

// ".CAP, .pdf or .txt"
std::string SuffixList() {
  // The separator is chosen by position: nothing before the first suffix, " or " before the last,
  // ", " before the others. The first is tested before the last, so a table of one entry would
  // give just its suffix, and a table of two "A or B".
  std::string list;
  for (std::size_t i = 0; i < std::size(kFileOutputs); ++i)
    list += (i == 0                             ? ""
             : i + 1 == std::size(kFileOutputs) ? " or "
                                                : ", ") +
            std::string(kFileOutputs[i].output.suffix);
  return list;
}

using Result = std::optional<UsageError>;

Result League(BatchRequest& request, const std::string& league) {
  request.league = league;
  return std::nullopt;
}

// Keeps the name only. That the optional is set is what later tells ParseBatchArgs that --schedule
// was given.
Result Schedule(BatchRequest& request, const std::string& file) {
  request.schedule = file;
  return std::nullopt;
}

// Each call adds one text, unread, in the order of the calls. An empty text is added too, so it
// still counts as a match given when ParseBatchArgs looks for one.
Result Match(BatchRequest& request, const std::string& text) {
  request.matches.push_back(text);  // read with the schedule's reader, in the plan
  return std::nullopt;
}

// The print menu's options, and --no-handicap, take no value.
Result RoundAverages(BatchRequest& request, const std::string&) {
  request.options.round_averages = true;
  return std::nullopt;
}

// The option is worded as a negative but the field is not: giving it clears the flag.
Result NoSort(BatchRequest& request, const std::string&) {
  request.options.sort_by_average = false;
  return std::nullopt;
}

Result EjectPage(BatchRequest& request, const std::string&) {
  request.options.eject_page = true;
  return std::nullopt;
}

// Kept in a flag of its own, not by emptying request.handicap, so that ParseBatchArgs can tell
// when both options were given.
Result NoHandicap(BatchRequest& request, const std::string&) {
  request.no_handicap = true;
  return std::nullopt;
}

// Shared by Output and Printer, so the message is the same whichever of the two comes second.
Result MoreThanOneOutput() { return UsageError{"more than one output is given"}; }

Result Output(BatchRequest& request, const std::string& name) {
  // request.output doubles as the mark that an output was chosen: anything but None means an
  // earlier --output or --printer, even the same one repeated.
  if (request.output != BatchOutput::None) return MoreThanOneOutput();
  // Tested before the suffix, as "-" has none and would be refused below.
  if (name == "-") {
    request.output = BatchOutput::StandardOutput;
    return std::nullopt;
  }
  const std::optional<FileForm> form = FileFormOf(name);
  if (!form)
    return UsageError{"--output " + Escaped(name) + ": the name must end in " + SuffixList() +
                      " (or be -)"};
  // The three fields are set together, and only once the form is known, so File never stands
  // without a path and a form.
  request.output = BatchOutput::File;
  request.output_path = name;
  request.file_form = *form;
  return std::nullopt;
}

Result Printer(BatchRequest& request, const std::string& destination) {
  if (request.output != BatchOutput::None) return MoreThanOneOutput();
  request.output = BatchOutput::Printer;
  request.destination = destination;  // "" for the default one
  return std::nullopt;
}

// A whole number of digits only, from least to most; none for anything else.
std::optional<int> WholeNumber(std::string_view text, int least, int most) {
  int n = 0;
  const char* end = text.data() + text.size();
  // from_chars takes a leading minus, so the first character must be a digit: without this "-0"
  // would pass where least is 0. Empty text is tested first because front() needs a character.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [stop, error] = std::from_chars(text.data(), end, n);
  // Three ways to fail: a number too large for int sets error, trailing characters leave stop
  // short of end ("90%" stops at the "%"), and the range is tested last. Leading zeros pass, so
  // "007" is 7.
  if (error != std::errc() || stop != end || n < least || n > most) return std::nullopt;
  return n;
}

// One message for every way the value can be wrong, with the limits taken from the same constants
// that Handicap checks against.
UsageError HandicapRefused(const std::string& value) {
  return UsageError{"--handicap " + Escaped(value) +
                    ": give PERCENT,BASIS or PERCENT,BASIS,MAXIMUM as whole numbers, a percent "
                    "of 1 to " +
                    std::to_string(kMostPercent) + ", a basis of 1 to " +
                    std::to_string(kMostBasis) + " and a maximum of 0 to " +
                    std::to_string(kMostMaximum) + " (90,220,60)"};
}

Result Handicap(BatchRequest& request, const std::string& value) {
  std::vector<std::string_view> parts;
  // Cuts the value at each comma. "90,220,60" has commas at 2 and 6, giving "90", "220" and "60".
  // Empty pieces are kept: "90,220," gives three parts, and WholeNumber then refuses the empty
  // last one.
  for (std::size_t start = 0;;) {
    const std::size_t comma = value.find(',', start);
    // For the last piece comma is npos, so the count is huge, and substr cuts it to the end of the
    // text. The parts are views into value, which must stay unchanged while they are used.
    parts.push_back(std::string_view(value).substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (parts.size() != 2 && parts.size() != 3) return HandicapRefused(value);
  const std::optional<int> percent = WholeNumber(parts[0], 1, kMostPercent);
  const std::optional<int> basis = WholeNumber(parts[1], 1, kMostBasis);
  std::optional<int> maximum;
  // The maximum is read only when a third part is there. Left empty it means none was given, which
  // differs from 0, a maximum that may be typed.
  if (parts.size() == 3 && !(maximum = WholeNumber(parts[2], 0, kMostMaximum)))
    return HandicapRefused(value);
  if (!percent || !basis) return HandicapRefused(value);
  request.handicap = HandicapRule{.percent = *percent, .basis = *basis, .maximum = maximum};
  return std::nullopt;
}

Result Date(BatchRequest& request, const std::string& value) {
  TypedDate date = DateOf(value);
  // A filled date_error is the sign of failure, and its text goes into the message. The request
  // gets the date as DateOf returns it, not the raw argument.
  if (!date.date_error.empty())
    return UsageError{"--date " + Escaped(value) + ": the date " + Escaped(date.date_error) +
                      "; give at most " + std::to_string(kLongestDate) +
                      " characters, such as 2027-01-05"};
  request.date = std::move(date.date);
  return std::nullopt;
}

Result Week(BatchRequest& request, const std::string& value) {
  // Stored before it is tested: a refused value leaves the week empty, and the error returned
  // makes ParseBatchArgs drop the request.
  request.week = WholeNumber(value, 1, kMostWeek);
  if (!request.week)
    return UsageError{"--week " + Escaped(value) +
                      ": give the night's week, a whole number of 1 to " +
                      std::to_string(kMostWeek)};
  return std::nullopt;
}

Result Paper(BatchRequest& request, const std::string& value) {
  if (!IsPaperName(value))
    return UsageError{"--paper " + Escaped(value) + ": a paper name is at most " +
                      std::to_string(kLongestPaperName) +
                      " printable ASCII characters, such as A4 or letter"};
  request.paper = value;
  return std::nullopt;
}

Result Pages(BatchRequest& request, const std::string& value) {
  // The words are compared exactly, so "Team" is refused.
  if (value == "team")
    request.pages = SheetPages::Team;
  else if (value == "match")
    request.pages = SheetPages::Match;
  else
    return UsageError{"--pages " + Escaped(value) +
                      ": give team (a page for each team's sheet) or match (both sheets of a "
                      "match on one page where they fit)"};
  return std::nullopt;
}

Result Copies(BatchRequest& request, const std::string& value) {
  // Only the number is checked here. Whether a printer was chosen cannot be known yet, as
  // --printer may follow, so ParseBatchArgs tests that.
  request.copies = WholeNumber(value, 1, kMostCopies);
  if (!request.copies)
    return UsageError{"--copies " + Escaped(value) + ": give a whole number of 1 to " +
                      std::to_string(kMostCopies)};
  return std::nullopt;
}

// A plain table: its length is the options', not logic's.
CommandTable<BatchRequest> MakeBatchCommand() {  // NOLINT(readability-function-size)
  using O = Option<BatchRequest>;
  // The limits in the help texts are typed out, while the refusals build theirs from the
  // constants, so a changed limit must be changed in both places. The same goes for the suffixes
  // named in --output's help, though its shown forms follow the output table. Designated
  // initializers must keep the order in which the members are declared.
  return {
      .groups =
          {
              {Choice::Needed,
               {O{.name = "--league",
                  .value = OptionValue::Needed,
                  .shown = {"NAME|PATH"},
                  .needs = "a league name or a .LDA file",
                  .help = "takes the league's name (NAME.LDA and NAME.BDA of the current folder) "
                          "or the path of its .LDA file, with the .BDA beside it.",
                  .apply = League}}},
              {Choice::OneOf,
               {O{.name = "--schedule",
                  .value = OptionValue::Needed,
                  .shown = {"FILE"},
                  .needs = "a file",
                  .help = "names a CSV file with one match a line: team 1, team 2, lane and an "
                          "optional date of at most 10 characters (an optional header line "
                          "team1,team2,lane or team1,team2,lane,date, with a week column "
                          "(team1,team2,lane,date,week) for the night's week, 1 to 99; the "
                          "header's separator, a comma, a semicolon or a tab, is the file's; "
                          "lines starting with # and blank lines are skipped; quote a name that "
                          "holds the separator). A team is named whatever the case of its "
                          "letters. A second "
                          "team that is empty or * gives one sheet; an empty lane prints ____; "
                          "the second team plays on the next lane.",
                  .apply = Schedule},
                O{.name = "--match",
                  .value = OptionValue::Needed,
                  .shown = {"'TEAM1,TEAM2,LANE'"},
                  .repeats = true,
                  .needs = "'TEAM1,TEAM2,LANE'",
                  .takes_empty = true,  // the schedule's reading says what is missing
                  .help = "'TEAM1,TEAM2,LANE' gives one match (a fourth column its date, as in a "
                          "schedule) and may be repeated.",
                  .apply = Match}}},
              {Choice::Optional,
               {O{.name = "--round-averages", .apply = RoundAverages},
                O{.name = "--no-sort", .apply = NoSort},
                O{.name = "--eject-page", .help = "(the printer only)", .apply = EjectPage}},
               "The options are the print menu's:"},
              {Choice::Optional,
               {O{.name = "--handicap",
                  .value = OptionValue::Needed,
                  .shown = {"PERCENT,BASIS[,MAXIMUM]"},
                  .needs = "PERCENT,BASIS[,MAXIMUM]",
                  .help = "PERCENT,BASIS[,MAXIMUM] (whole numbers 1-100, 1-300 and 0-300: each "
                          "bowler's handicap is PERCENT% of BASIS less the average, at most "
                          "MAXIMUM)",
                  .apply = Handicap},
                O{.name = "--no-handicap",
                  .help = "(the HCAP column left empty)",
                  .apply = NoHandicap},
                O{.name = "--date",
                  .value = OptionValue::Needed,
                  .shown = {"TEXT"},
                  .needs = "a date such as 2027-01-05",
                  .help = "TEXT (at most 10 characters, on the sheets of every match, over the "
                          "schedule's dates)",
                  .apply = Date},
                O{.name = "--week",
                  .value = OptionValue::Needed,
                  .shown = {"N"},
                  .needs = "a week of 1 to 99",
                  .help = "N (1-99, the night's week beside the date on the sheets of every match, "
                          "over the schedule's week column)",
                  .apply = Week},
                O{.name = "--paper",
                  .value = OptionValue::Needed,
                  .shown = {"NAME"},
                  .needs = "a paper name such as A4 or letter",
                  .help = "NAME (the PDF's paper: A4, letter, ...)",
                  .apply = Paper},
                O{.name = "--pages",
                  .value = OptionValue::Needed,
                  .shown = {"team|match"},
                  .needs = "team or match",
                  .help = "team|match (in a PDF, a page for each team's sheet, or both sheets of a "
                          "match on one page where they fit)",
                  .apply = Pages},
                O{.name = "--copies",
                  .value = OptionValue::Needed,
                  .shown = {"N"},
                  .needs = "a number of copies, 1 to 100",
                  .help = "N (1-100 copies of the job, the printer only)",
                  .apply = Copies}},
               "For this run, over the league's settings (NAME.toml beside its files):"},
              {Choice::OneOf,
               {O{.name = "--output",
                  .value = OptionValue::Needed,
                  .shown = OutputForms(),
                  .needs = "a file name or -",
                  .help = "FILE.CAP writes the sheets of every match one after another, exactly "
                          "as the print menu writes each; --output - writes that text to standard "
                          "output; --output FILE.pdf writes a PDF; --output FILE.txt writes the "
                          "same text in UTF-8 with LF line ends (for less, e-mail or lp);",
                  .apply = Output},
                O{.name = "--printer",
                  .value = OptionValue::Optional,
                  .shown = {"DESTINATION"},
                  .help = "prints them as one job on the default printer or on the destination "
                          "named.",
                  .apply = Printer}}},
          },
      .help_end =
          "Every match is checked before anything is written, and every mistake is told (up "
          "to 20, then how many more). Exit status: 0 done, 1 a "
          "league, output or printer failure, 2 wrong arguments, a bad schedule or a bad "
          "settings file (each message names the file and the line).",
  };
}

}  // namespace

const CommandTable<BatchRequest>& BatchCommand() {
  // Built on the first call and kept until the program ends, so the reference stays good and later
  // calls cost nothing.
  static const CommandTable<BatchRequest> table = MakeBatchCommand();
  return table;
}

bool IsBatchCommand(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  // Only a lone --help or --version is left to the caller. With anything beside it, as in "--help
  // --league X", the arguments count as a batch command.
  return !(args.size() == 1 && (args[0] == "--help" || args[0] == "--version"));
}

// The tests run in a fixed order and the first that fails is the one reported: with no league and
// no output, only the league is named.
std::variant<BatchRequest, UsageError> ParseBatchArgs(const std::vector<std::string>& args) {
  BatchRequest request;
  if (auto error = ParseOptions(BatchCommand(), args, request)) return *error;
  // Also catches a league name that was given but is empty.
  if (request.league.empty()) return UsageError{"--league is needed"};
  if (!request.schedule && request.matches.empty())
    return UsageError{"--schedule or --match is needed"};
  if (request.schedule && !request.matches.empty())
    return UsageError{"--schedule and --match cannot be given together"};
  if (request.output == BatchOutput::None) return UsageError{"--output or --printer is needed"};
  if (request.handicap && request.no_handicap)
    return UsageError{"--handicap and --no-handicap cannot be given together"};
  // Tests that --copies was given, not its number, so even --copies 1 is refused with a file or
  // standard output.
  if (request.copies && request.output != BatchOutput::Printer)
    return UsageError{"--copies is for --printer only: a file or standard output is written once"};
  return request;
}

}  // namespace pt::sheet
