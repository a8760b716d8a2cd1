// The command-line form of PTSHEET: a night's sheets without the screens.
// Its options are the table of BatchCommand(), which ptsheet --help shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sheet/cli/option_table.h"
#include "sheet/core/match_request.h"
#include "toolkit/output/output_forms.h"

namespace pt::sheet {

enum class BatchOutput { None, File, StandardOutput, Printer };

// What a file output holds, by the suffix of its name (the output table's).
using output::FileForm;

struct BatchRequest {
  std::string league;  // a base name, or a path to the .LDA file
  std::optional<std::string> schedule;
  std::vector<std::string> matches;  // --match texts, in order
  MatchOptions options;
  BatchOutput output = BatchOutput::None;
  std::string output_path;  // for File
  // for File, by the name's suffix
  FileForm file_form = FileForm::Cap;
  std::string destination;  // for Printer; "" for the default one
  // What the options set over the league's settings for this run.
  std::optional<HandicapRule> handicap;  // --handicap
  bool no_handicap = false;              // --no-handicap
  std::optional<std::string> date;       // --date, for every match
  std::optional<int> week;               // --week, for every match
  std::optional<std::string> paper;      // --paper
  std::optional<SheetPages> pages;       // --pages
  std::optional<int> copies;             // --copies, only with --printer
};

// Whether the arguments ask for the command-line form (anything but none,
// --help and --version).
bool IsBatchCommand(const std::vector<std::string>& args);

std::variant<BatchRequest, UsageError> ParseBatchArgs(const std::vector<std::string>& args);

// The command's options: its parser, its usage and its paragraph of --help.
const CommandTable<BatchRequest>& BatchCommand();

}  // namespace pt::sheet
