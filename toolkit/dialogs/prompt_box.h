// The three-row message box at the bottom of the screen, the field editor
// that reads an answer inside it, and the ways the programs use them: a
// message, an error message, a question.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/dialogs/dialog_state.h"
#include "toolkit/text/field_chars.h"

namespace pt {

// What was typed, and whether ESC ended the input instead of ENTER.
struct FieldAnswer {
  std::string FieldText;
  bool FieldEscaped = false;
};

// What Tab makes of the text typed so far: the text the field holds then,
// and the choices still open when more than one is (listed on the rows above
// the box until the next Tab or the end of the input).
struct FieldCompletion {
  std::string FieldText;
  std::vector<std::string> Choices;
};
// Called with the field's text at each Tab; without one Tab is refused like
// any key the input mode does not take.
using FieldCompleter = std::function<FieldCompletion(const std::string& typed)>;

// The completion among the choices that match what was typed: one completes
// the field, several complete their common beginning (when it is longer than
// what was typed) and are listed, none leaves the text as it is.
FieldCompletion CompletionAmong(const std::string& typed, std::vector<std::string> matches);

// What the box shows: the text, in red when PromptIsError, and after it
// FieldLength columns for the answer, edited when PromptWantsInput.
struct Prompt {
  std::string_view PromptText;
  int FieldLength = 0;
  pt::InputMode InputMode = pt::InputMode::Letters;
  bool PromptWantsInput = false;
  bool PromptIsError = false;
  FieldCompleter Completer = {};
};

// Blanks the box's rows and, for a text that is not empty, draws the box
// centred on them. The answer when the field was edited, else nothing.
std::optional<FieldAnswer> PromptBox(DialogState& tk, const Prompt& prompt);

// Reads the answer at the cursor: up to FieldLength characters of the input
// mode (small letters taken as capitals), BACKSPACE taking the last one back,
// until ENTER or ESC; Tab asks the completer, if there is one.
FieldAnswer FieldEditor(DialogState& tk, int FieldLength, InputMode InputMode,
                        const FieldCompleter& Completer = {});

// A message that needs no answer; an empty text only blanks the box.
void ShowMessage(DialogState& tk, std::string_view PromptText);
// The same in red.
void ShowErrorMessage(DialogState& tk, std::string_view PromptText);

// A question and its answer. An empty text asks nothing: the answer is empty.
FieldAnswer AskQuestion(DialogState& tk, std::string_view PromptText, int FieldLength,
                        InputMode InputMode, FieldCompleter Completer = {});
// The same question in red, for a last word before something that cannot be undone.
FieldAnswer AskErrorQuestion(DialogState& tk, std::string_view PromptText, int FieldLength,
                             InputMode InputMode);

// Reads keys until one of them is ENTER.
void WaitForReturn(DialogState& tk);

}  // namespace pt
