#include "sheet/cli/batch_args.h"

#include "toolkit/text/ascii_fold.h"

namespace pt::sheet {

namespace {

// The suffixes a file output's name may end in (in any case), and what each gets.
struct FileSuffix {
  std::string_view suffix;
  FileForm form;
};
constexpr FileSuffix kFileSuffixes[] = {
    {".CAP", FileForm::Cap},
    {".pdf", FileForm::Pdf},
    {".txt", FileForm::Text},
};

std::optional<FileForm> FileFormOf(const std::string& name) {
  for (const FileSuffix& s : kFileSuffixes)
    if (ends_with_folded(name, s.suffix)) return s.form;
  return std::nullopt;
}

// --output's forms in the usage: a file of each suffix, and - for standard output.
std::vector<std::string> OutputForms() {
  std::vector<std::string> forms;
  for (const FileSuffix& s : kFileSuffixes) forms.push_back("FILE" + std::string(s.suffix));
  forms.emplace_back("-");
  return forms;
}

// ".CAP, .pdf or .txt"
std::string SuffixList() {
  std::string list;
  for (std::size_t i = 0; i < std::size(kFileSuffixes); ++i)
    list += (i == 0                              ? ""
             : i + 1 == std::size(kFileSuffixes) ? " or "
                                                 : ", ") +
            std::string(kFileSuffixes[i].suffix);
  return list;
}

using Result = std::optional<UsageError>;

Result MoreThanOneOutput() { return UsageError{"more than one output is given"}; }

Result Output(BatchRequest& request, const std::string& name) {
  if (request.output != BatchOutput::None) return MoreThanOneOutput();
  if (name == "-") {
    request.output = BatchOutput::StandardOutput;
    return std::nullopt;
  }
  const std::optional<FileForm> form = FileFormOf(name);
  if (!form)
    return UsageError{"--output " + name + ": the name must end in " + SuffixList() + " (or be -)"};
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

CommandTable<BatchRequest> MakeBatchCommand() {
  using O = Option<BatchRequest>;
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
                  .apply = [](BatchRequest& r, const std::string& v) -> Result {
                    r.league = v;
                    return std::nullopt;
                  }}}},
              {Choice::OneOf,
               {O{.name = "--schedule",
                  .value = OptionValue::Needed,
                  .shown = {"FILE"},
                  .needs = "a file",
                  .help = "names a CSV file with one match a line: team 1, team 2, lane (an "
                          "optional header line team1,team2,lane; lines starting with # and blank "
                          "lines are skipped; quote a name that holds a comma). A second team "
                          "that is empty or * gives one sheet; an empty lane prints ____; the "
                          "second team plays on the next lane.",
                  .apply = [](BatchRequest& r, const std::string& v) -> Result {
                    r.schedule = v;
                    return std::nullopt;
                  }},
                O{.name = "--match",
                  .value = OptionValue::Needed,
                  .shown = {"'TEAM1,TEAM2,LANE'"},
                  .repeats = true,
                  .needs = "'TEAM1,TEAM2,LANE'",
                  .takes_empty = true,  // the schedule's reading says what is missing
                  .help = "'TEAM1,TEAM2,LANE' gives one match and may be repeated.",
                  .apply = [](BatchRequest& r, const std::string& v) -> Result {
                    r.matches.push_back(v);
                    return std::nullopt;
                  }}}},
              {Choice::Optional,
               {O{.name = "--round-averages",
                  .apply = [](BatchRequest& r, const std::string&) -> Result {
                    r.options.round_averages = true;
                    return std::nullopt;
                  }},
                O{.name = "--no-sort",
                  .apply = [](BatchRequest& r, const std::string&) -> Result {
                    r.options.sort_by_average = false;
                    return std::nullopt;
                  }},
                O{.name = "--eject-page",
                  .help = "(the printer only)",
                  .apply = [](BatchRequest& r, const std::string&) -> Result {
                    r.options.eject_page = true;
                    return std::nullopt;
                  }}},
               "The options are the print menu's:"},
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
          "Every match is checked before anything is written. Exit status: 0 done, 1 a "
          "league, output or printer failure, 2 wrong arguments or a bad schedule (the "
          "message names the file and the line).",
  };
}

}  // namespace

const CommandTable<BatchRequest>& BatchCommand() {
  static const CommandTable<BatchRequest> table = MakeBatchCommand();
  return table;
}

bool IsBatchCommand(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  return !(args.size() == 1 && (args[0] == "--help" || args[0] == "--version"));
}

std::variant<BatchRequest, UsageError> ParseBatchArgs(const std::vector<std::string>& args) {
  BatchRequest request;
  if (auto error = ParseOptions(BatchCommand(), args, request)) return *error;
  if (request.league.empty()) return UsageError{"--league is needed"};
  if (!request.schedule && request.matches.empty())
    return UsageError{"--schedule or --match is needed"};
  if (request.schedule && !request.matches.empty())
    return UsageError{"--schedule and --match cannot be given together"};
  if (request.output == BatchOutput::None) return UsageError{"--output or --printer is needed"};
  return request;
}

}  // namespace pt::sheet
