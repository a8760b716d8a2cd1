#include "toolkit/dialogs/error_trap.h"

#include "toolkit/console/state_loop.h"
#include "toolkit/dialogs/dialog_state.h"
#include "toolkit/dialogs/prompt_box.h"
#include "toolkit/dialogs/reason_rows.h"
#include "toolkit/text/cp437.h"
#include "toolkit/text/numbers.h"

namespace pt {

TrapModeScope::TrapModeScope(DialogState& tk, TrapMode mode) : tk_(tk), previous_(tk.TrapMode) {
  tk_.TrapMode = mode;
}

TrapModeScope::~TrapModeScope() { tk_.TrapMode = previous_; }

InstalledTrap::InstalledTrap(Console& con, ErrorSink& trap) : con_(con) {
  con_.set_error_sink(&trap);
}

InstalledTrap::~InstalledTrap() { con_.set_error_sink(nullptr); }

void ErrorPrompt(DialogState& tk, int code, Location loc, const std::string& note) {
  tk.ErrorCode = code;
  tk.LastFailure = loc;
  ShowErrorMessage(tk, error_message_for(code, loc) + " - PRESS RETURN");
  // The note above the box, whole: the table's message stays as it is.
  const std::string device_note = tk.Console.take_device_note();
  const ReasonRows shown = ShowUtf8Reason(tk, note.empty() ? device_note : note);
  WaitForReturn(tk);  // key traps that are on keep being dispatched meanwhile
  tk.ErrorCode = 0;
  // The screen that follows may not draw the note's rows: the message goes,
  // then its note.
  if (shown.Count > 0) {
    ShowMessage(tk, "");
    ClearReason(tk, shown);
  }
}

void ErrorTrap::fail(int code, Location loc) {
  tk_.LastFailure = loc;
  tk_.ErrorCode = code;
  if (tk_.TrapMode == TrapMode::Record) return;
  ErrorPrompt(tk_, code, loc);
  if (tk_.TrapMode == TrapMode::ReportAndGoBack && go_back_state_)
    throw StateTransfer{*go_back_state_};
  throw StateTransfer{end_state_};
}

}  // namespace pt
