// The one place every failure goes. The trap mode decides: in Record the
// failing operation returns its Failure and the program goes on with the
// next step; ReportAndGoBack (where the program has a state for it) shows
// the message and enters that state; ReportAndEnd shows it and enters the
// program's last step.
#pragma once

#include <optional>
#include <string>

#include "toolkit/console/console.h"
#include "toolkit/text/location.h"

namespace pt {

struct DialogState;

enum class TrapMode {
  Record,           // the failing step skipped and its Failure returned to the caller
  ReportAndGoBack,  // the message, then the program's go-back state
  ReportAndEnd,     // the message, then the program's last step
};

// Sets the trap mode for its lifetime and puts the previous one back on
// every way out, a StateTransfer thrown by the trap included.
class TrapModeScope {
 public:
  TrapModeScope(DialogState& tk, TrapMode mode);
  ~TrapModeScope();
  TrapModeScope(const TrapModeScope&) = delete;
  TrapModeScope& operator=(const TrapModeScope&) = delete;

 private:
  DialogState& tk_;
  TrapMode previous_;
};

class ErrorTrap : public ErrorSink {
 public:
  // go_back_state: the state entered after a failure in ReportAndGoBack, if
  // the program has one; end_state: the program's last step.
  ErrorTrap(DialogState& tk, std::optional<int> go_back_state, int end_state)
      : tk_(tk), go_back_state_(go_back_state), end_state_(end_state) {}

  void fail(int code, Location loc) override;

 private:
  DialogState& tk_;
  std::optional<int> go_back_state_;
  int end_state_;
};

// Makes the trap the console's error sink for its lifetime and takes it away
// on every way out: the console must not reach a trap once the program that
// made it has left.
class InstalledTrap {
 public:
  InstalledTrap(Console& con, ErrorSink& trap);
  ~InstalledTrap();
  InstalledTrap(const InstalledTrap&) = delete;
  InstalledTrap& operator=(const InstalledTrap&) = delete;

 private:
  Console& con_;
};

// The message of the failure in red, then RETURN awaited. The row above the
// box holds note (UTF-8), else what the device said about the failure; both
// go again after RETURN. While it waits ErrorCode and
// LastFailure hold the failure shown; ErrorCode is 0 afterwards.
void ErrorPrompt(DialogState& tk, int code, Location loc, const std::string& note = {});

// Text (UTF-8) centred on the row above the box, where ErrorPrompt puts its
// note, cut to the note's width, the cursor left where it was; the text
// shown there before (previous) is blanked first.
void ShowNoteRow(DialogState& tk, const std::string& text, const std::string& previous = {});

}  // namespace pt
