#include "sheet/cli/batch_args.h"

#include "toolkit/text/ascii_fold.h"

namespace pt::sheet {

const char* const kBatchUsage =
    "       ptsheet --league NAME|PATH\n"
    "               (--schedule FILE | --match 'TEAM1,TEAM2,LANE' ...)\n"
    "               [--round-averages] [--no-sort] [--eject-page]\n"
    "               (--output FILE.CAP | --output FILE.pdf | --output FILE.txt\n"
    "                | --output - | --printer[=DESTINATION])\n"
    "       ptsheet --check-league NAME|PATH\n";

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

}  // namespace

bool IsBatchCommand(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  return !(args.size() == 1 && (args[0] == "--help" || args[0] == "--version"));
}

std::variant<BatchRequest, UsageError> ParseBatchArgs(const std::vector<std::string>& args) {
  BatchRequest request;
  bool have_league = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> value;
    if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
    }
    // The value of an option that takes one: after '=' or as the next argument.
    auto take_value = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    auto flag = [&](bool& target, bool set) -> std::optional<UsageError> {
      if (value) return UsageError{arg + " takes no value"};
      target = set;
      return std::nullopt;
    };
    std::optional<UsageError> error;
    if (arg == "--league") {
      const auto v = take_value();
      if (!v || v->empty()) return UsageError{"--league needs a league name or a .LDA file"};
      request.league = *v;
      have_league = true;
    } else if (arg == "--schedule") {
      const auto v = take_value();
      if (!v || v->empty()) return UsageError{"--schedule needs a file"};
      if (request.schedule) return UsageError{"--schedule is given twice"};
      request.schedule = *v;
    } else if (arg == "--match") {
      const auto v = take_value();
      if (!v) return UsageError{"--match needs 'TEAM1,TEAM2,LANE'"};
      request.matches.push_back(*v);
    } else if (arg == "--round-averages") {
      error = flag(request.options.round_averages, true);
    } else if (arg == "--no-sort") {
      error = flag(request.options.sort_by_average, false);
    } else if (arg == "--eject-page") {
      error = flag(request.options.eject_page, true);
    } else if (arg == "--output") {
      const auto v = take_value();
      if (!v || v->empty()) return UsageError{"--output needs a file name or -"};
      if (request.output != BatchOutput::None) return UsageError{"more than one output is given"};
      if (*v == "-") {
        request.output = BatchOutput::StandardOutput;
      } else if (const std::optional<FileForm> form = FileFormOf(*v)) {
        request.output = BatchOutput::File;
        request.output_path = *v;
        request.file_form = *form;
      } else {
        return UsageError{"--output " + *v + ": the name must end in .CAP, .pdf or .txt (or be -)"};
      }
    } else if (arg == "--printer") {
      if (request.output != BatchOutput::None) return UsageError{"more than one output is given"};
      request.output = BatchOutput::Printer;
      request.destination = value.value_or("");
    } else {
      return UsageError{"unknown argument " + args[i]};
    }
    if (error) return *error;
  }
  if (!have_league) return UsageError{"--league is needed"};
  if (!request.schedule && request.matches.empty())
    return UsageError{"--schedule or --match is needed"};
  if (request.schedule && !request.matches.empty())
    return UsageError{"--schedule and --match cannot be given together"};
  if (request.output == BatchOutput::None) return UsageError{"--output or --printer is needed"};
  return request;
}

}  // namespace pt::sheet
