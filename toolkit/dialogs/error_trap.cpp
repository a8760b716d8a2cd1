#include "toolkit/dialogs/error_trap.h"

#include "toolkit/console/colors.h"
#include "toolkit/console/state_loop.h"
#include "toolkit/dialogs/dialog_state.h"
#include "toolkit/dialogs/prompt_box.h"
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

namespace {
constexpr int kNoteWidest = 78;

// Text centred on the row above the box, the cursor left where it was.
void WriteNoteRow(DialogState& tk, const std::string& text) {
  Console& con = tk.Console;
  const int row = con.cursor_row(), column = con.cursor_column();
  con.move_cursor(tk.PromptTopRow - 1, static_cast<int>(80 - text.size()) / 2 + 1);
  con.set_colors(color::kWhite, color::kBlack);
  con.write_text(text);
  con.move_cursor(row, column);
}
}  // namespace

void ShowNoteRow(DialogState& tk, const std::string& text, const std::string& previous) {
  const auto fitted = [](const std::string& utf8) {
    std::string cp437 = utf8_to_cp437(utf8);
    if (cp437.size() > kNoteWidest) cp437.resize(kNoteWidest);
    return cp437;
  };
  if (!previous.empty()) WriteNoteRow(tk, std::string(fitted(previous).size(), ' '));
  if (!text.empty()) WriteNoteRow(tk, fitted(text));
}

void ErrorPrompt(DialogState& tk, int code, Location loc, const std::string& note) {
  tk.ErrorCode = code;
  tk.LastFailure = loc;
  ShowErrorMessage(tk, error_message_for(code, loc) + " - PRESS RETURN");
  // The note on the row above the box: the table's message stays as it is.
  const std::string device_note = tk.Console.take_device_note();
  std::string text = utf8_to_cp437(note.empty() ? device_note : note);
  if (text.size() > kNoteWidest) text.resize(kNoteWidest);
  if (!text.empty()) WriteNoteRow(tk, text);
  WaitForReturn(tk);  // key traps that are on keep being dispatched meanwhile
  tk.ErrorCode = 0;
  // The screen that follows may not draw the note's row: the message goes,
  // then its note.
  if (!text.empty()) {
    ShowMessage(tk, "");
    WriteNoteRow(tk, std::string(text.size(), ' '));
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
