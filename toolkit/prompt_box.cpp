// The three-row message box at the bottom of the screen, and the field
// editor that reads an answer inside it.
#include <cmath>
#include <string>

#include "box_chars.h"
#include "dialogs.h"
#include "keys.h"

namespace pt {

namespace {
const std::string kBlankRow(78, ' ');

// The two extra bars stand over the space on either side of the text: an inner width of 25 gives
// 27 bars between the corners.
std::string box_line(std::string_view left, int inner, std::string_view right) {
  std::string line(left);
  for (int i = 0; i < inner + 2; ++i) line += BoxHorizontal;
  line += right;
  return line;
}
}  // namespace

// Modes below 2 return before the switch, and a mode without a case gets the plain digits. The
// strings are static, so the reference stays valid after the call.
const std::string& AllowedCharsFor(int input_mode) {
  static const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ*";
  static const std::string kMF = "MF*";
  static const std::string kFreeText = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ !@#$%^&*()-+_*";
  static const std::string kDigits = "0123456789";
  static const std::string kDecimal = "0123456789.";
  static const std::string kYesNo = "YN+-";
  static const std::string kAlphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static const std::string kDigitsHNM = "0123456789HNM.";
  if (input_mode < 2) return kLetters;
  switch (input_mode) {
    case MF:
      return kMF;
    case FreeText:
      return kFreeText;
    case Decimal:
      return kDecimal;
    case YesNo:
      return kYesNo;
    case Alphanumeric:
      return kAlphanumeric;
    case DigitsHNM:
      return kDigitsHNM;
    default:
      return kDigits;
  }
}

// Blanks the three rows first, so an empty PromptText just clears the box. Otherwise it draws the
// frame around the text and a field of FieldLength spaces, then, if input is wanted, runs
// FieldEditor at the start of that field; the answer is left in tk.
void PromptBox(Toolkit& tk) {
  Console& con = tk.con;
  const int top = tk.PromptTopRow;

  con.move_cursor(top, 1);
  con.set_colors(7, 0);
  con.write_line(kBlankRow);
  con.write_line(kBlankRow);
  if (tk.PromptBottomUnbroken)
    con.write_text(kBlankRow);
  else
    con.write_line(kBlankRow);

  if (!tk.PromptText.empty()) {
    const int L = static_cast<int>(tk.PromptText.size());
    const int F = tk.FieldLength;
    con.move_cursor(top, 1);
    // Half the content width, rounded up on an odd sum, centres the box near column 40. With L =
    // 20 and F = 5 it is 13, so the box starts at column 27 and its 29 columns end at 55.
    tk.BoxHalfWidth = static_cast<int>(std::floor((L + F) / 2.0 + 0.5));
    const int C = 40 - tk.BoxHalfWidth;
    con.move_cursor(std::nullopt, C);

    con.set_colors(8, 0);
    con.write_line(box_line(BoxTopLeft, L + F, BoxTopRight));

    con.move_cursor(std::nullopt, C);
    con.write_text(std::string(BoxVertical) + " ");
    if (tk.PromptIsError != 0)
      con.set_colors(4, 0);
    else
      con.set_colors(15, 0);
    con.write_text(tk.PromptText);
    con.set_colors(8, 0);
    con.write_spaces(F);
    con.write_text(" ");
    con.write_line(BoxVertical);

    con.move_cursor(std::nullopt, C);
    std::string bottom = box_line(BoxBottomLeft, L + F, BoxBottomRight);
    if (tk.PromptBottomUnbroken)
      con.write_text(bottom);
    else
      con.write_line(bottom);

    con.move_cursor(top + 1, 1);
    con.set_colors(7, 0);
    // This is C + 2 + L, the first column after the text, past the border and its space: 49 in the
    // example above.
    con.move_cursor(std::nullopt, 42 - tk.BoxHalfWidth + L);
    if (tk.PromptWantsInput != 0) FieldEditor(tk);
  }
  // Cleared even when nothing was drawn, so the error colour lasts for one call and must be set
  // again before the next.
  tk.PromptIsError = FALSE;
}

// Reads keys until Enter or Esc, keeping FieldText and the echo on the screen in step. Esc leaves
// what was typed in FieldText, so a caller has to look at FieldEscaped before using the text.
void FieldEditor(Toolkit& tk) {
  Console& con = tk.con;
  const int F = tk.FieldLength;

  tk.FieldEscaped = FALSE;
  const int row = con.cursor_row();
  const int col = con.cursor_column();
  con.set_colors(7, 0);
  con.write_text(std::string(static_cast<std::size_t>(std::max(F, 0)), ' '));
  con.move_cursor(row, col, 1, 0, 31);
  tk.KeyPressed = "";
  tk.FieldText = "";

  for (;;) {
    // The cursor is hidden while the field is full and comes back once a backspace makes room.
    const bool room = static_cast<int>(tk.FieldText.size()) < F;
    con.move_cursor(std::nullopt, std::nullopt, room ? 1 : 0);
    do {
      tk.KeyPressed = con.poll_key();
    } while (tk.KeyPressed.empty());

    if (tk.KeyPressed == keys::kBackspace) {
      // With nothing typed the cursor is at the field's start, and a step back would erase the
      // prompt.
      if (tk.FieldText.empty()) continue;
      con.move_cursor(std::nullopt, con.cursor_column() - 1);
      con.write_text(" ");
      // Writing the blank moved the cursor on again, so a second step back is needed.
      con.move_cursor(std::nullopt, con.cursor_column() - 1);
      tk.FieldText.pop_back();
      continue;
    }
    if (tk.KeyPressed == keys::kEnter) {
      con.move_cursor(std::nullopt, std::nullopt, 0);
      return;
    }
    if (tk.KeyPressed == keys::kEsc) {
      tk.FieldEscaped = TRUE;
      return;
    }
    tk.AllowedChars = AllowedCharsFor(tk.InputMode);
    if (tk.AllowedChars.find(tk.KeyPressed) == std::string::npos) {
      con.beep();  // also on a full field: the refusal comes first
      continue;
    }
    // Comes after the check, which accepts + and - as keys, and before the append, so field and
    // screen only get Y or N.
    if (tk.InputMode == YesNo) {
      if (tk.KeyPressed == "+") tk.KeyPressed = "Y";
      if (tk.KeyPressed == "-") tk.KeyPressed = "N";
    }
    if (static_cast<int>(tk.FieldText.size()) == F) continue;  // full: dropped silently
    tk.FieldText += tk.KeyPressed;
    con.write_text(tk.KeyPressed);
  }
}

}  // namespace pt
