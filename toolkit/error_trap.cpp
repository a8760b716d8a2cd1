/*
 * Records a failure, and outside Record mode shows it, waits for ENTER and leaves the failing step
 * by throwing a StateTransfer. In Record mode fail returns and ErrorCode stays set for the code
 * that goes on.
 */
#include "error_trap.h"

#include "colors.h"
#include "cp437.h"
#include "numbers.h"
#include "prompt_box.h"
#include "state_loop.h"
#include "toolkit.h"

namespace pt {

namespace {
struct CodeMessage {
  int code;
  const char* message;
};
constexpr CodeMessage kMessages[] = {
    {24, "DEVICE TIMEOUT"},   {25, "DEVICE FAULT"},           {27, "PRINTER FAULT"},
    {53, "FILE NOT FOUND"},   {57, "DISK I/O ERROR"},         {58, "FILE EXISTS"},
    {61, "DISK FULL"},        {68, "DEVICE IS UNAVAILABLE."}, {71, "DISK NOT READY"},
    {72, "DISK MEDIA ERROR"}, {75, "PATH/FILE ACCESS ERROR"}, {76, "PATH NOT FOUND"},
};
}  // namespace

// The destructor puts the earlier mode back, also when a StateTransfer unwinds the scope.
TrapModeScope::TrapModeScope(Toolkit& tk, TrapMode mode) : tk_(tk), previous_(tk.TrapMode) {
  tk_.TrapMode = mode;
}

TrapModeScope::~TrapModeScope() { tk_.TrapMode = previous_; }

std::string ErrorMessageFor(int code, Location loc) {
  for (const auto& m : kMessages)
    if (m.code == code) return m.message;
  // A code without a table row is shown with its step: code 62 at step 104 reads "ERROR 62 @ LINE
  // 104".
  return "ERROR" + number_text(static_cast<float>(code)) + " @ LINE " +
         number_text(static_cast<float>(location_number(loc)));
}

namespace {
// What the device (a print spooler) said about the failure, centred on the
// row above the box: the table's message stays as it is.
void ShowDeviceNote(Toolkit& tk) {
  const std::string note = tk.con.take_device_note();
  if (note.empty()) return;
  constexpr std::size_t kWidest = 78;
  std::string text = utf8_to_cp437(note);
  // Cut after the conversion, when one byte is one column. This also keeps 80 - size from wrapping
  // below zero: 78 bytes start at column 2, 10 bytes at column 36.
  if (text.size() > kWidest) text.resize(kWidest);
  Console& con = tk.con;
  const int row = con.cursor_row(), column = con.cursor_column();
  con.move_cursor(tk.PromptTopRow - 1, static_cast<int>(80 - text.size()) / 2 + 1);
  con.set_colors(color::kWhite, color::kBlack);
  con.write_text(text);
  con.move_cursor(row, column);
}
}  // namespace

void ErrorPrompt(Toolkit& tk) {
  // The message is built while ErrorCode still holds the failure; it is cleared only after ENTER.
  ShowErrorMessage(tk, ErrorMessageFor(tk.ErrorCode, tk.LastFailure) + " - PRESS RETURN");
  ShowDeviceNote(tk);
  WaitForReturn(tk);  // key traps that are on keep being dispatched meanwhile
  tk.ErrorCode = 0;
}

void ErrorTrap::fail(int code, Location loc) {
  // Both fields are set before the mode is tested, because ErrorPrompt reads them.
  tk_.LastFailure = loc;
  tk_.ErrorCode = code;
  if (tk_.TrapMode == TrapMode::Record) return;
  ErrorPrompt(tk_);
  if (tk_.TrapMode == TrapMode::ReportAndGoBack && go_back_state_)
    throw StateTransfer{*go_back_state_};
  throw StateTransfer{end_state_};
}

}  // namespace pt
