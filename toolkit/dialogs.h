// The shared variables of the dialogs and the routines that use them. A
// caller sets the inputs, runs the routine and reads the results, as every
// screen of both programs does.
#pragma once

#include <string>

#include "console.h"
#include "location.h"

namespace pt {

// Truth values are numbers; a flag is set when it is not 0.
inline constexpr int TRUE = -1;
inline constexpr int FALSE = 0;

// InputMode values of the field editor.
enum InputModeValue : int {
  Letters = 1,
  MF = 2,
  FreeText = 3,
  Digits = 4,
  Decimal = 6,
  YesNo = 11,
  Alphanumeric = 12,
  DigitsHNM = 13,
};

// Colours used across the screens.
namespace color {
inline constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kWhite = 7,
                     kDarkGrey = 8, kBrightWhite = 15;
inline constexpr int kHighlightAttr = 79;  // bright white on red
}  // namespace color

struct Toolkit {
  Toolkit(Console& console, int prompt_top_row, bool prompt_last_row_unbroken)
      : con(console),
        PromptTopRow(prompt_top_row),
        PromptBottomUnbroken(prompt_last_row_unbroken) {}

  Console& con;

  // Per-program settings: the prompt box's top row (21 or 22), and whether
  // its bottom row is written without a line end (so row 24 does not scroll).
  const int PromptTopRow;
  const bool PromptBottomUnbroken;

  // Start-up values.
  std::string VersionText;

  // Prompt box and field editor.
  std::string PromptText;
  int PromptWantsInput = 0;
  int FieldLength = 0;
  int InputMode = 0;
  int PromptIsError = FALSE;
  std::string FieldText;
  int FieldEscaped = FALSE;
  std::string KeyPressed;
  std::string AllowedChars;
  int BoxHalfWidth = 0;

  // Highlight-bar menu.
  int MenuWidth = 0;
  int MenuNumbered = 0;
  int MenuChoice = 0;
  int MenuLastChoice = 0;
  int MenuTopRow = 0;

  // Error trap.
  int ErrorCode = 0;
  int TrapMode = 0;
  Location LastFailure = Location::None;
};

void PromptBox(Toolkit& tk);
void FieldEditor(Toolkit& tk);
void HighlightMenu(Toolkit& tk);
void ToggleHighlight(Toolkit& tk);
void ErrorPrompt(Toolkit& tk);

// A message that needs no answer: PromptWantsInput and FieldLength 0 for the
// call, then PromptWantsInput back to 1.
void ShowMessage(Toolkit& tk, const std::string& text);
// A question: FieldLength, InputMode and PromptText set, the prompt box run
// with input. The answer is in FieldText, FieldEscaped tells ESC.
void AskQuestion(Toolkit& tk, const std::string& text, int field_length, int input_mode);
// Reads keys until one of them is ENTER; keeps the last one in KeyPressed.
void WaitForReturn(Toolkit& tk);

// The characters the field editor accepts in an input mode.
const std::string& AllowedCharsFor(int input_mode);

}  // namespace pt
