// The opening both programs share: the function keys cleared, the screen
// reset, the title screen (pin, letter-spaced title, version, credits) and
// "PRESS RETURN TO START".
#pragma once

#include <string_view>

#include "toolkit/dialogs/dialog_state.h"

namespace pt {

struct TitleLines {
  std::string_view title;     // letter-spaced, 15 characters, row 8 from column 35
  std::string_view subtitle;  // row 9 from column 32; empty: none
};

// The step of StartupSettings both programs take after hiding the labels:
// for keys 1 to 10, the empty label and the trap off.
void ClearFunctionKeys(Console& con);

// White on black with a dark grey border, the cursor hidden, the screen cleared.
void ResetScreen(DialogState& tk);

// Draws the title screen on a screen that has just been cleared; does not wait.
void TitleScreen(DialogState& tk, const TitleLines& lines);

// "PRESS RETURN TO START" in the prompt box, then every key but ENTER dropped.
void PressReturnToStart(DialogState& tk);

}  // namespace pt
