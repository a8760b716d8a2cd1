// The one place every failure goes. TrapMode decides: 1 records the code and
// the program goes on with the next step; 2 (where the program has a target
// for it) reports and enters that state; anything else reports and enters the
// program's last step.
#pragma once

#include <optional>

#include "console.h"
#include "dialogs.h"

namespace pt {

class ErrorTrap : public ErrorSink {
 public:
  // mode2_state: the state entered after a failure in TrapMode 2, if the
  // program has one; end_state: the program's last step.
  ErrorTrap(Toolkit& tk, std::optional<int> mode2_state, int end_state)
      : tk_(tk), mode2_state_(mode2_state), end_state_(end_state) {}

  void fail(int code, Location loc) override;

 private:
  Toolkit& tk_;
  std::optional<int> mode2_state_;
  int end_state_;
};

// The message shown for a failure code, without " - PRESS RETURN".
std::string ErrorMessageFor(int code, Location loc);

}  // namespace pt
