// The command-line form's run: the league loaded and the whole schedule read
// and checked before anything is written; then the sheets of every match,
// one run after another, to the output: a .CAP or .txt file and standard
// output get them line by line as they are made, a PDF or a printer as a
// whole. Running out of memory ends the run with a message (status 1).
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sheet/cli/batch_args.h"
#include "sheet/cli/night_output.h"

namespace pt::sheet {

// Messages go to err; with BatchOutput::StandardOutput the sheets go to out;
// with BatchOutput::Printer they go as one job to a printer that make_printer
// makes for the request's destination, and err is told the job's request id
// (and, on a terminal, that the job is being waited for).
int RunBatch(const BatchRequest& request, std::FILE* out, std::FILE* err,
             const BatchPrinterMaker& make_printer = nullptr);

// main's command-line form: parses the arguments and runs them.
int RunBatchCommand(const std::vector<std::string>& args, const BatchPrinterMaker& make_printer);

}  // namespace pt::sheet
