// The open runs in the recording mode, so that a failure comes back here to
// be reported and recovered from instead of ending the program: a sheet name
// that cannot be created is asked for again, a printer that cannot be opened
// sends the operator back to the device choice.
#include "sheet/screens/output_open.h"

#include "toolkit/dialogs/error_trap.h"
#include "toolkit/dialogs/prompt_box.h"

namespace pt::sheet {

namespace {
// 0 when channel 1 is open on OutputName, else the failure code.
int TryOpen(SheetProgram& p) {
  DialogState& tk = p.tk;
  tk.ErrorCode = 0;
  const TrapModeScope recording(tk, TrapMode::Record);
  tk.con.open_channel(p.OutputName, 1, ChannelMode::Output, Loc::OutputOpen);
  return tk.ErrorCode;
}

void ReportFailedOpen(DialogState& tk) {
  ErrorPrompt(tk);
  tk.con.close_channel(1, Loc::OutputOpen);  // part of the open: a failed open left it closed
}

// "SHEET NAME:" until a file opens; false when the name was left empty.
// ESC ends the input like ENTER: what was typed is the name.
bool OpenSheetFile(SheetProgram& p) {
  DialogState& tk = p.tk;
  for (;;) {
    p.OutputName = AskQuestion(tk, "SHEET NAME:", 8, InputMode::FreeText).FieldText;
    if (p.OutputName.empty()) return false;
    p.OutputName += ".CAP";
    if (TryOpen(p) == 0) return true;
    ReportFailedOpen(tk);
  }
}
}  // namespace

Opening OpenOutput(SheetProgram& p) {
  DialogState& tk = p.tk;
  const OutputChoice& output = *p.output;
  if (output.kind == OutputKind::File) {
    if (!OpenSheetFile(p)) return Opening::Reset;
  } else {
    p.OutputName = output.channel_name;
    if (output.clears_screen) tk.con.clear_screen();
    if (TryOpen(p) != 0) {
      ReportFailedOpen(tk);
      return output.after_failed_open == AfterFailedOpen::DeviceAgain ? Opening::DeviceAgain
                                                                      : Opening::Reset;
    }
  }
  tk.ErrorCode = 0;
  tk.con.key_trap_on(kPauseKey);
  if (output.shows_printing) ShowMessage(tk, "PRINTING ...");
  return Opening::Opened;
}

}  // namespace pt::sheet
