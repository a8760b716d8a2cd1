/*
 * Draws a three-row box holding a message or a question and edits the answer on the screen in
 * place. PromptBox paints the box and leaves the cursor on the first cell of the field;
 * FieldEditor takes its position from that cursor, so the box has to come first. Typed keys,
 * pastes and Tab completions all change one answer text, and each of them must keep the cells and
 * the cursor in step with it. The helpers at the end only choose the settings for PromptBox.
 */
#include "toolkit/dialogs/prompt_box.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "toolkit/console/colors.h"
#include "toolkit/console/keys.h"
#include "toolkit/dialogs/reason_rows.h"
#include "toolkit/text/ascii_fold.h"
#include "toolkit/text/box_chars.h"
#include "toolkit/text/text_wrap.h"

namespace pt {

namespace {
const std::string kBlankRow(78, ' ');

// The two extra cells are the blanks that stand between the borders and the text on the middle
// row.
std::string BoxLine(std::string_view left, int inner, std::string_view right) {
  std::string line(left);
  for (int i = 0; i < inner + 2; ++i) line += BoxHorizontal;
  line += right;
  return line;
}

// A small letter counts as its capital when the set holds the capital: the
// operator need not hold Shift. Other keys, bytes above ASCII among them,
// stay as typed.
std::string CapitalIfAllowed(std::string key, const std::string& allowed) {
  if (key.size() != 1 || key[0] < 'a' || key[0] > 'z') return key;
  const char capital = ascii_upper(key[0]);
  if (allowed.find(capital) != std::string::npos) key[0] = capital;
  return key;
}

// Tab in a field with a completer: the field shows the completed text (cut
// to the field), the cursor after it; the choices left, if several, stand
// above the box in place of the last ones. Nothing to complete beeps.
void Complete(DialogState& tk, const FieldCompleter& completer, int start, int length,
              std::string& text, ReasonRows& listed) {
  Console& con = tk.Console;
  FieldCompletion done = completer(text);
  if (static_cast<int>(done.FieldText.size()) > length)
    done.FieldText.resize(static_cast<std::size_t>(length));
  ClearReason(tk, listed);
  listed = {};
  if (done.Choices.size() > 1)
    listed = ShowReason(tk, list_that_fits("", done.Choices, kReasonWidth));
  // Compared after the cut: in a full field of 4, "ABCD" completed to "ABCDEF" is cut back to
  // "ABCD" and beeps. Several choices never beep, as the list is the reply.
  if (done.FieldText == text && done.Choices.size() <= 1) {
    con.beep();
    return;
  }
  text = std::move(done.FieldText);
  // Only the column is given, so the cursor must still be on the field's row after the choices
  // were cleared and listed.
  con.move_cursor(std::nullopt, start);
  con.write_text(text);
  // Blanks wipe what is left of a longer old text; the cut above keeps the count from going below
  // 0.
  con.write_spaces(length - static_cast<int>(text.size()));
  con.move_cursor(std::nullopt, start + static_cast<int>(text.size()));
}

// The character a key types into a field of the mode, or nothing when the
// field does not take it.
std::optional<std::string> FieldChar(std::string key, InputMode InputMode) {
  const std::string& allowed = allowed_chars_for(InputMode);
  key = CapitalIfAllowed(std::move(key), allowed);
  if (allowed.find(key) == std::string::npos) return std::nullopt;
  if (InputMode == InputMode::YesNo) {
    if (key == "+") key = "Y";
    if (key == "-") key = "N";
  }
  return key;
}
}  // namespace

// The three rows are blanked first, so nothing of a wider box stays beside a narrower one. An
// empty text stops there and gives no answer, even when input is wanted.
std::optional<FieldAnswer> PromptBox(DialogState& tk, const Prompt& prompt) {
  Console& con = tk.Console;
  const int top = tk.PromptTopRow;

  con.move_cursor(top, 1);
  con.set_colors(color::kWhite, color::kBlack);
  con.write_line(kBlankRow);
  con.write_line(kBlankRow);
  if (tk.PromptBottomUnbroken)
    con.write_text(kBlankRow);
  else
    con.write_line(kBlankRow);
  if (prompt.PromptText.empty()) return std::nullopt;

  const int L = static_cast<int>(prompt.PromptText.size());
  const int F = prompt.FieldLength;
  con.move_cursor(top, 1);
  // Halves are rounded up, so the box leans one column to the left.
  const int half_width = static_cast<int>(std::floor((L + F) / 2.0 + 0.5));
  const int C = 40 - half_width;
  con.move_cursor(std::nullopt, C);

  con.set_colors(color::kDarkGrey, color::kBlack);
  con.write_line(BoxLine(BoxTopLeft, L + F, BoxTopRight));

  con.move_cursor(std::nullopt, C);
  con.write_text(std::string(BoxVertical) + " ");
  con.set_colors(prompt.PromptIsError ? color::kRed : color::kBrightWhite, color::kBlack);
  con.write_text(prompt.PromptText);
  con.set_colors(color::kDarkGrey, color::kBlack);
  con.write_spaces(F);
  con.write_text(" ");
  con.write_line(BoxVertical);

  con.move_cursor(std::nullopt, C);
  const std::string bottom = BoxLine(BoxBottomLeft, L + F, BoxBottomRight);
  if (tk.PromptBottomUnbroken)
    con.write_text(bottom);
  else
    con.write_line(bottom);

  con.move_cursor(top + 1, 1);
  con.set_colors(color::kWhite, color::kBlack);
  // Column C holds the border and C + 1 a blank, so the text starts at 42 - half_width and the
  // field L cells later. With L = 20 and F = 5, half_width is 13, C is 27 and the field starts in
  // column 49.
  con.move_cursor(std::nullopt, 42 - half_width + L);
  if (!prompt.PromptWantsInput) return std::nullopt;
  return FieldEditor(tk, F, prompt.InputMode, prompt.Completer);
}

// Cuts the first match down to the beginning that all matches share: "REPORT" and "REPLY" give
// "REP". A single match comes back whole and without choices, so no list is shown for it.
FieldCompletion CompletionAmong(const std::string& typed, std::vector<std::string> matches) {
  if (matches.empty()) return {typed, {}};
  std::string common = matches.front();
  for (const std::string& match : matches) {
    const auto differ = std::mismatch(common.begin(), common.end(), match.begin(), match.end());
    common.erase(differ.first, common.end());
  }
  // A shared beginning no longer than the typed text adds nothing, so the text stays exactly as
  // typed.
  if (common.size() <= typed.size()) common = typed;
  if (matches.size() == 1) return {std::move(common), {}};
  return {std::move(common), std::move(matches)};
}

// Between keys the cursor stands text.size() cells after the field's first one; backspace and
// typing rely on this and write only at the cursor.
FieldAnswer FieldEditor(DialogState& tk, int FieldLength, InputMode InputMode,
                        const FieldCompleter& Completer) {
  Console& con = tk.Console;
  const int F = FieldLength;
  FieldAnswer answer;

  const int row = con.cursor_row();
  const int col = con.cursor_column();
  con.set_colors(color::kWhite, color::kBlack);
  con.write_text(std::string(static_cast<std::size_t>(std::max(F, 0)), ' '));
  con.move_cursor(row, col, 1, 0, 31);
  std::string& text = answer.FieldText;
  ReasonRows listed;  // the choices a Tab listed
  // Both ways out go through here, so a list of choices does not stay above the box after the
  // field is left.
  const auto done = [&tk, &listed, &answer]() -> FieldAnswer& {
    ClearReason(tk, listed);
    return answer;
  };

  for (;;) {
    const bool room = static_cast<int>(text.size()) < F;
    // The cursor shows only while another character fits; a backspace in a full field brings it
    // back on the next round.
    con.move_cursor(std::nullopt, std::nullopt, room ? 1 : 0);
    std::string key;
    do {
      key = con.poll_key();
    } while (key.empty());

    if (key == keys::kBackspace) {
      // Without this stop the cursor would walk out of the field and blank the prompt text.
      if (text.empty()) continue;
      // Writing the blank moves the cursor on again, hence the second step back.
      con.move_cursor(std::nullopt, con.cursor_column() - 1);
      con.write_text(" ");
      con.move_cursor(std::nullopt, con.cursor_column() - 1);
      text.pop_back();
      continue;
    }
    if (key == keys::kEnter) {
      con.move_cursor(std::nullopt, std::nullopt, 0);
      return done();
    }
    if (key == keys::kEsc) {
      // What was typed stays in FieldText, so a caller has to look at FieldEscaped before using
      // it.
      answer.FieldEscaped = true;  // the cursor is left as it is
      return done();
    }
    if (key == keys::kTab && Completer) {
      Complete(tk, Completer, col, F, text, listed);
      continue;
    }
    if (const auto paste = keys::pasted_text(key)) {
      // Typed as its characters, those the field does not take left out.
      std::string typed;
      for (const char c : *paste) {
        // Refused characters take up no room: with 3 of 5 cells filled, the paste goes on until 2
        // characters are accepted or it ends.
        if (static_cast<int>(text.size() + typed.size()) >= F) break;
        if (auto taken = FieldChar(std::string(1, c), InputMode)) typed += *taken;
      }
      text += typed;
      if (!typed.empty()) con.write_text(typed);
      continue;
    }
    const std::optional<std::string> taken = FieldChar(std::move(key), InputMode);
    if (!taken) {
      con.beep();  // also on a full field: the refusal comes first
      continue;
    }
    if (static_cast<int>(text.size()) == F) continue;  // full: dropped silently
    text += *taken;
    con.write_text(*taken);
  }
}

void ShowMessage(DialogState& tk, std::string_view PromptText) {
  PromptBox(tk, {.PromptText = PromptText});
}

void ShowErrorMessage(DialogState& tk, std::string_view PromptText) {
  PromptBox(tk, {.PromptText = PromptText, .PromptIsError = true});
}

FieldAnswer AskQuestion(DialogState& tk, std::string_view PromptText, int FieldLength,
                        InputMode InputMode, FieldCompleter Completer) {
  // PromptBox gives no answer here only when PromptText is empty; the caller then gets a default
  // FieldAnswer.
  return PromptBox(tk, {.PromptText = PromptText,
                        .FieldLength = FieldLength,
                        .InputMode = InputMode,
                        .PromptWantsInput = true,
                        .Completer = std::move(Completer)})
      .value_or(FieldAnswer{});
}

FieldAnswer AskErrorQuestion(DialogState& tk, std::string_view PromptText, int FieldLength,
                             InputMode InputMode) {
  return PromptBox(tk, {.PromptText = PromptText,
                        .FieldLength = FieldLength,
                        .InputMode = InputMode,
                        .PromptWantsInput = true,
                        .PromptIsError = true})
      .value_or(FieldAnswer{});
}

// Any other key read here is dropped, and an empty poll just asks again.
void WaitForReturn(DialogState& tk) {
  while (tk.Console.poll_key() != keys::kEnter) {
  }
}

}  // namespace pt
