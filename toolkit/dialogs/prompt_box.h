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
  std::string text;
  bool escaped = false;
};

// What the box shows: the text, in red when is_error, and after it
// field_length columns for the answer, edited when wants_input.
struct Prompt {
  std::string_view text;
  int field_length = 0;
  InputMode input_mode = InputMode::Letters;
  bool wants_input = false;
  bool is_error = false;
};

// Blanks the box's rows and, for a text that is not empty, draws the box
// centred on them. The answer when the field was edited, else nothing.
std::optional<FieldAnswer> PromptBox(DialogState& tk, const Prompt& prompt);

// Reads the answer at the cursor: up to field_length characters of the input
// mode (small letters taken as capitals), BACKSPACE taking the last one back,
// until ENTER or ESC.
FieldAnswer FieldEditor(DialogState& tk, int field_length, InputMode mode);

// A message that needs no answer; an empty text only blanks the box.
void ShowMessage(DialogState& tk, std::string_view text);
// The same in red.
void ShowErrorMessage(DialogState& tk, std::string_view text);

// A question and its answer. An empty text asks nothing: the answer is empty.
FieldAnswer AskQuestion(DialogState& tk, std::string_view text, int field_length, InputMode mode);
// The same question in red, for a last word before something that cannot be undone.
FieldAnswer AskErrorQuestion(DialogState& tk, std::string_view text, int field_length,
                             InputMode mode);

// Reads keys until one of them is ENTER.
void WaitForReturn(DialogState& tk);

}  // namespace pt
