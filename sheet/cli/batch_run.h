// The command-line form's run: the league loaded and the whole schedule read
// and checked before anything is written; then the sheets of every match,
// one run after another, to the output.
#pragma once

#include <cstdio>

#include "sheet/cli/batch_args.h"

namespace pt::sheet {

// Exit statuses of the command-line form.
inline constexpr int kBatchDone = 0;
inline constexpr int kBatchFailed = 1;    // the league, the output or the printer failed
inline constexpr int kBatchBadInput = 2;  // the arguments or the schedule are wrong

// Messages go to err; with BatchOutput::StandardOutput the sheets go to out.
int RunBatch(const BatchRequest& request, std::FILE* out, std::FILE* err);

// main's command-line form: parses the arguments and runs them.
int RunBatchCommand(const std::vector<std::string>& args);

}  // namespace pt::sheet
