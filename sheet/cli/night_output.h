// The night's sheets written to the run's output: a .CAP or .txt file and
// standard output get them line by line as they are made, a PDF or a printer
// as a whole.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "sheet/cli/batch_args.h"
#include "sheet/core/league.h"
#include "sheet/core/league_settings.h"
#include "sheet/core/match_request.h"
#include "sheet/core/roster.h"
#include "toolkit/services/host_services.h"

namespace pt::sheet {

// Exit statuses of the command-line form.
inline constexpr int kBatchDone = 0;
inline constexpr int kBatchFailed = 1;    // the league, the output or the printer failed
inline constexpr int kBatchBadInput = 2;  // the arguments or the schedule are wrong

// A printer for a destination ("" for the default one) whose spooler tells
// sent the request id of each job it created.
using BatchPrinterMaker = std::function<std::unique_ptr<Printer>(
    const std::string& destination, std::function<void(const std::string& request_id)> sent)>;

// Where the night's sheets go, and how.
struct NightOutput {
  BatchOutput output = BatchOutput::None;
  FileForm file_form = FileForm::Cap;  // for File
  std::string path;                    // for File
  std::string destination;             // for Printer; "" for the default one
  bool eject_page = false;             // the printer's job ends with a form feed
  SheetPages pages = SheetPages::Team;
  std::string paper;  // "" for the system's or the printer's own
  int copies = 1;     // of the printer's job
};

// Hands each match's request to take, in the night's order, until take
// returns false.
using NightRuns = std::function<void(const std::function<bool(const MatchRequest&)>& take)>;

// Writes the runs to the output; messages go to err, standard output's sheets
// to out, a printer's job to a printer that make_printer makes (err is told
// its request id). index: the league's team rows, made once for the night.
int WriteNight(const League& league, const NightRuns& runs, const NightOutput& output,
               std::FILE* out, std::FILE* err, const BatchPrinterMaker& make_printer,
               const TeamRowIndex* index);

}  // namespace pt::sheet
