// The open runs in the recording mode, so that a failure comes back here to
// be reported and recovered from instead of ending the program, the way the
// output's after_failed_open says: a sheet name that cannot be created is
// asked for again, a printer that cannot be opened sends the operator back
// to the device choice.
#include "sheet/screens/output_open.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "toolkit/dialogs/error_trap.h"
#include "toolkit/dialogs/prompt_box.h"
#include "toolkit/dialogs/reason_rows.h"

namespace pt::sheet {

namespace {
// Channel 1 opened on OutputName, or the failure of the open.
std::optional<Failure> TryOpen(SheetProgram& p) {
  const TrapModeScope recording(p.Dialogs, TrapMode::Record);
  // A print job goes on the league's paper, in its copies.
  p.Dialogs.Console.set_job_choices(
      JobChoices{p.LeagueRules.paper.value_or(""), p.LeagueRules.copies});
  return p.Dialogs.Console.open_channel(p.OutputName, 1, ChannelMode::Output, Loc::OutputOpen);
}

void ReportFailedOpen(DialogState& tk, const Failure& failure) {
  ErrorPrompt(tk, failure.code, failure.location);
  tk.Console.close_channel(1, Loc::OutputOpen);  // part of the open: a failed open left it closed
}

// The name the output is opened on: its channel name, or the answer to its
// name prompt with its suffix; nothing when the answer was left empty. ESC
// ends the input like ENTER: what was typed is the name.
std::optional<std::string> OutputNameFor(DialogState& tk, const OutputChoice& output) {
  if (output.name_prompt.empty()) return std::string(output.channel_name);
  std::string name =
      AskQuestion(tk, output.name_prompt, output.name_length, InputMode::FreeText).FieldText;
  if (name.empty()) return std::nullopt;
  return name += output.file_suffix;
}
}  // namespace

Opening OpenOutput(SheetProgram& p) {
  DialogState& tk = p.Dialogs;
  const OutputChoice& output = *p.ChosenOutput;
  for (;;) {
    std::optional<std::string> name = OutputNameFor(tk, output);
    if (!name) return Opening::Reset;
    p.OutputName = std::move(*name);
    if (output.clears_screen) tk.Console.clear_screen();
    const std::optional<Failure> failed = TryOpen(p);
    if (!failed) break;
    ReportFailedOpen(tk, *failed);
    switch (output.after_failed_open) {
      case AfterFailedOpen::AskNameAgain:
        continue;
      case AfterFailedOpen::DeviceAgain:
        return Opening::DeviceAgain;
      case AfterFailedOpen::SetupAgain:
        return Opening::Reset;
    }
  }
  tk.Console.key_trap_on(kPauseKey);
  if (output.shows_printing) ShowMessage(tk, "PRINTING ...");
  // The wait for the job, on the row above "PRINTING ...".
  tk.Console.set_wait_view(!output.shows_printing
                               ? std::function<void(const std::string&)>()
                               : [&tk, shown = ReasonRows()](const std::string& text) mutable {
                                   ClearReason(tk, shown);
                                   shown = ShowUtf8Reason(tk, text);
                                 });
  return Opening::Opened;
}

}  // namespace pt::sheet
