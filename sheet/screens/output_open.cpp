// The open runs in the recording mode, so that a failure comes back here to
// be reported and recovered from instead of ending the program: a sheet name
// that cannot be created is asked for again, a printer that cannot be opened
// sends the operator back to the device choice.
#include "sheet/screens/output_open.h"

#include <optional>

#include "toolkit/dialogs/error_trap.h"
#include "toolkit/dialogs/prompt_box.h"

namespace pt::sheet {

namespace {
constexpr int kPauseKey = 1;

// Channel 1 opened on OutputName, or the failure of the open.
std::optional<Failure> TryOpen(SheetProgram& p) {
  const TrapModeScope recording(p.tk, TrapMode::Record);
  return p.tk.con.open_channel(p.OutputName, 1, ChannelMode::Output, Loc::OutputOpen);
}

void ReportFailedOpen(DialogState& tk, const Failure& failure) {
  ErrorPrompt(tk, failure.code, failure.location);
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
    const std::optional<Failure> failed = TryOpen(p);
    if (!failed) return true;
    ReportFailedOpen(tk, *failed);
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
    if (const std::optional<Failure> failed = TryOpen(p)) {
      ReportFailedOpen(tk, *failed);
      return output.after_failed_open == AfterFailedOpen::DeviceAgain ? Opening::DeviceAgain
                                                                      : Opening::Reset;
    }
  }
  tk.con.key_trap_on(kPauseKey);
  if (output.shows_printing) ShowMessage(tk, "PRINTING ...");
  return Opening::Opened;
}

}  // namespace pt::sheet
