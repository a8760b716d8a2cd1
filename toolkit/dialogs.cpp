/*
 * Loads the shared Toolkit fields before running PromptBox, and polls for ENTER.
 */
#include "dialogs.h"

#include "keys.h"

namespace pt {

void ShowMessage(Toolkit& tk, const std::string& text) {
  tk.PromptWantsInput = 0;
  tk.FieldLength = 0;
  tk.PromptText = text;
  PromptBox(tk);
  // AskQuestion does not set this field, so a 0 left here would carry over into the next question.
  tk.PromptWantsInput = 1;
}

void AskQuestion(Toolkit& tk, const std::string& text, int field_length, int input_mode) {
  tk.FieldLength = field_length;
  tk.InputMode = input_mode;
  tk.PromptText = text;
  PromptBox(tk);
}

void WaitForReturn(Toolkit& tk) {
  do {
    tk.KeyPressed = tk.con.poll_key();
  } while (tk.KeyPressed != keys::kEnter);
}

}  // namespace pt
