// What the dialogs of a program share: its console, where its prompt box
// stands, its version text and the error trap's state. The dialogs take
// their settings as arguments and return their answers; nothing else is
// passed through here.
#pragma once

#include <string>

#include "toolkit/console/console.h"
#include "toolkit/dialogs/error_trap.h"
#include "toolkit/text/location.h"

namespace pt {

struct DialogState {
  DialogState(pt::Console& console, int prompt_top_row, bool prompt_last_row_unbroken)
      : Console(console),
        PromptTopRow(prompt_top_row),
        PromptBottomUnbroken(prompt_last_row_unbroken) {}

  pt::Console& Console;

  // Per-program settings: the prompt box's top row (21 or 22), and whether
  // its bottom row is written without a line end (so row 24 does not scroll).
  const int PromptTopRow;
  const bool PromptBottomUnbroken;

  std::string VersionText;

  // The error trap: the code (0: none) and step of the last failure it took
  // or of the one ErrorPrompt shows, for whoever watches the program; and
  // what the trap does with the next one (set it with a TrapModeScope). The
  // program's steps take a failure from the result of the operation.
  int ErrorCode = 0;
  pt::TrapMode TrapMode = pt::TrapMode::ReportAndEnd;
  Location LastFailure = Location::None;
};

}  // namespace pt
