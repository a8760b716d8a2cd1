// The three-row message box at the bottom of the screen, the field editor
// that reads an answer inside it, and the ways the programs use them: a
// message, an error message, a question.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/dialogs/dialog_state.h"
#include "toolkit/text/field_chars.h"

namespace pt {

// What was typed, and whether ESC ended the input instead of ENTER.
struct FieldAnswer {
  std::string FieldText;
  bool FieldEscaped = false;
};

// What the box shows: the text, in red when PromptIsError, and after it
// FieldLength columns for the answer, edited when PromptWantsInput.
struct Prompt {
  std::string_view PromptText;
  int FieldLength = 0;
  pt::InputMode InputMode = pt::InputMode::Letters;
  bool PromptWantsInput = false;
  bool PromptIsError = false;
};

// Blanks the box's rows and, for a text that is not empty, draws the box
// centred on them. The answer when the field was edited, else nothing.
std::optional<FieldAnswer> PromptBox(DialogState& tk, const Prompt& prompt);

// Reads the answer at the cursor: up to FieldLength characters of the input
// mode (small letters taken as capitals), BACKSPACE taking the last one back,
// until ENTER or ESC.
FieldAnswer FieldEditor(DialogState& tk, int FieldLength, InputMode InputMode);

// A message that needs no answer; an empty text only blanks the box.
void ShowMessage(DialogState& tk, std::string_view PromptText);
// The same in red.
void ShowErrorMessage(DialogState& tk, std::string_view PromptText);

// A question and its answer. An empty text asks nothing: the answer is empty.
FieldAnswer AskQuestion(DialogState& tk, std::string_view PromptText, int FieldLength,
                        InputMode InputMode);
// The same question in red, for a last word before something that cannot be undone.
FieldAnswer AskErrorQuestion(DialogState& tk, std::string_view PromptText, int FieldLength,
                             InputMode InputMode);

// Reads keys until one of them is ENTER.
void WaitForReturn(DialogState& tk);

}  // namespace pt
