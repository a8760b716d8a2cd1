// The dialogs of the toolkit: the prompt box and its field editor, the
// highlight menu, the error trap with its modes, and the title screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "toolkit/console/keys.h"
#include "toolkit/console/state_loop.h"
#include "toolkit/dialogs/dialog_state.h"
#include "toolkit/dialogs/error_trap.h"
#include "toolkit/dialogs/highlight_menu.h"
#include "toolkit/dialogs/prompt_box.h"
#include "toolkit/dialogs/startup.h"

namespace pt {
namespace {

using testing::ConsoleFixture;
using testing::RowHasAttr;

// Puts the dialogs' shared state on top of the scripted console. The console lives in the base
// class, so it is built before tk, which is constructed from it. top is the first row of the
// prompt box: 21 puts the box on rows 21 to 23, while the launcher cases pass 22 together with
// unbroken, which lets the box reach row 24.
struct DialogFixture : ConsoleFixture {
  explicit DialogFixture(int top = 21, bool unbroken = false) : tk(con, top, unbroken) {}
  DialogState tk;
};

// ---- prompt box ------------------------------------------------------------

struct BoxCase {
  std::string text;
  // Columns kept free for the answer. Zero still leaves one blank between the text and the right
  // frame, so a box is text + field + 4 columns wide.
  int field;
  int left, right;  // the box's columns
  // Absolute column, equal to left + 2 + text length: one cell for the frame and one for the blank
  // after it.
  int answer_col;   // first column of the answer area
};

class PromptBoxGeometry : public ::testing::TestWithParam<BoxCase> {};

// The left edge is 40 minus half of text plus field, rounded up. For "TEAM 1 NAME:" that is 12 +
// 14 = 26, half 13, so column 27, and the 30 columns end at 56. With the odd sum 22 + 1 = 23 the
// half becomes 12, the box starts at 28 and ends at 54.
TEST_P(PromptBoxGeometry, BoxIsCentredWithHalvesRoundedUp) {
  const BoxCase& c = GetParam();
  DialogFixture f;
  // PromptWantsInput is left out, so the box is drawn and the call returns no answer without
  // needing a scripted key.
  EXPECT_EQ(PromptBox(f.tk, {.PromptText = c.text, .FieldLength = c.field, .PromptIsError = true}),
            std::nullopt);
  const int L = static_cast<int>(c.text.size());
  EXPECT_EQ(f.text(21, c.left, 1), "╔") << f.dump();
  EXPECT_EQ(f.text(21, c.right, 1), "╗");
  EXPECT_EQ(f.text(22, c.left, 2), "║ ");
  EXPECT_EQ(f.text(22, c.left + 2, L), c.text);
  EXPECT_EQ(f.text(22, c.right, 1), "║");
  EXPECT_EQ(f.text(23, c.left, 1), "╚");
  EXPECT_EQ(f.text(23, c.right, 1), "╝");
  // A box starting in column 1 would have no cell to its left to look at. The widest example
  // starts in column 2, so its neighbour is still checked.
  if (c.left > 1) {
    EXPECT_EQ(f.text(22, c.left - 1, 1), " ");
  }
  // Checks the table against itself, so that a mistyped example row fails here and not as a
  // puzzling cursor position below.
  EXPECT_EQ(c.left + 2 + L, c.answer_col);
  EXPECT_TRUE(RowHasAttr(f.grid(), 21, c.left, c.right - c.left + 1, 8));  // dark grey frame
  EXPECT_TRUE(RowHasAttr(f.grid(), 22, c.left + 2, L, 4));                 // error: red
  // A box that reads nothing still parks the cursor on the first answer column.
  EXPECT_EQ(f.con.cursor_row(), 22);
  EXPECT_EQ(f.con.cursor_column(), c.answer_col);
}

INSTANTIATE_TEST_SUITE_P(Examples, PromptBoxGeometry,
                         ::testing::Values(BoxCase{"TEAM 1 NAME:", 14, 27, 56, 41},
                                           BoxCase{"PRESS RETURN TO START", 0, 29, 53, 52},
                                           BoxCase{"SORT BY AVERAGE (Y/N):", 1, 28, 54, 52},
                                           // the widest box callers may ask for: L + F = 75
                                           BoxCase{std::string(49, 'M'), 26, 2, 80, 53},
                                           BoxCase{"X", 0, 39, 43, 42}));

// Four calls share one state, error and plain in turn, so a colour left over from one call would
// show up in the next.
TEST(PromptBox, ErrorColourHoldsForItsOwnCallOnly) {
  DialogFixture f;
  ShowErrorMessage(f.tk, "NO SUCH TEAM! - PRESS RETURN");
  // 28 characters and no field: half is 14, the box starts at column 26 and the text two columns
  // further on.
  EXPECT_TRUE(RowHasAttr(f.grid(), 22, 28, 28, 4)) << f.dump();
  ShowMessage(f.tk, "READING LEAGUE DATA");
  EXPECT_TRUE(RowHasAttr(f.grid(), 22, 32, 19, 15)) << "bright white without the error flag";
  // The question waits for a key that ends it, so ENTER has to be in the script before the call;
  // otherwise the fixture throws ScriptExhausted.
  f.backend.type("ENTER");
  const FieldAnswer answer = AskQuestion(f.tk, "TEAM 1 NAME:", 14, InputMode::FreeText);
  EXPECT_TRUE(RowHasAttr(f.grid(), 22, 29, 12, 15)) << f.dump();
  EXPECT_FALSE(answer.FieldEscaped);
  f.backend.type("ENTER");
  AskErrorQuestion(f.tk, "ARE YOU SURE ? (Y/N):", 1, InputMode::YesNo);
  // The one answer column counts in the centring: 21 + 1 = 22, half 11, box from column 29, text
  // from 31.
  EXPECT_TRUE(RowHasAttr(f.grid(), 22, 31, 21, 4)) << f.dump();
}

TEST(PromptBox, OnlyBlanksWhenTheTextIsEmpty) {
  DialogFixture f;
  ShowMessage(f.tk, "READING LEAGUE DATA");
  // Even with input wanted, an empty text only blanks: no key is read.
  f.backend.type("A ENTER");
  // Field length, input flag and error flag are all set here to show that the empty text outranks
  // them: no frame, no red, no wait.
  EXPECT_EQ(PromptBox(f.tk, {.PromptText = "",
                             .FieldLength = 8,
                             .InputMode = InputMode::FreeText,
                             .PromptWantsInput = true,
                             .PromptIsError = true}),
            std::nullopt);
  // The message drawn before must be gone from the three box rows, frame included.
  for (int r = 21; r <= 23; ++r) EXPECT_EQ(f.text(r, 1, 78), std::string(78, ' '));
  // AskQuestion has to return something where PromptBox gives no answer, so the caller gets an
  // empty text that does not count as escaped.
  const FieldAnswer nothing = AskQuestion(f.tk, "", 8, InputMode::FreeText);
  EXPECT_EQ(nothing.FieldText, "");
  EXPECT_FALSE(nothing.FieldEscaped);
  // Both calls have run by now and the typed A and ENTER are still waiting.
  EXPECT_FALSE(f.backend.script_done());
}

TEST(PromptBox, AMessageReadsNoKeys) {
  DialogFixture f;
  // Typed before the messages on purpose: if one of them read a key, the question at the end would
  // come up short.
  f.backend.type("A ENTER");
  ShowMessage(f.tk, "PRINTING ...");
  ShowErrorMessage(f.tk, "DISK FULL - PRESS RETURN");
  // A field length without PromptWantsInput reserves and draws the answer area but does not open
  // the editor.
  EXPECT_EQ(PromptBox(f.tk, {.PromptText = "SHEET NAME:", .FieldLength = 8}), std::nullopt);
  EXPECT_EQ(f.text(22, 32, 11), "SHEET NAME:") << f.dump();
  // Nine columns are the eight of the field plus the blank before the right frame, columns 43 to
  // 51.
  EXPECT_EQ(f.text(22, 43, 9), std::string(9, ' ')) << "the answer area stays blank";
  const FieldAnswer typed = AskQuestion(f.tk, "SHEET NAME:", 8, InputMode::FreeText);
  EXPECT_EQ(typed.FieldText, "A") << "the keys were all left for the question";
  EXPECT_TRUE(f.backend.script_done());
}

// The bottom frame lies on row 24, where writing can push the screen up. The title in row 1 is the
// witness: after a scroll it would no longer be there.
TEST(PromptBox, LauncherBoxOnRows22To24DoesNotScroll) {
  DialogFixture f(22, true);
  f.con.move_cursor(1, 1);
  f.con.write_text("TITLE");
  ShowMessage(f.tk, "PRESS RETURN TO START");
  EXPECT_EQ(f.text(1, 1, 5), "TITLE") << f.dump();
  EXPECT_EQ(f.text(22, 29, 1), "╔");
  EXPECT_EQ(f.text(23, 31, 21), "PRESS RETURN TO START");
  EXPECT_EQ(f.text(24, 53, 1), "╝");
}

// ---- field editor ----------------------------------------------------------

struct FieldCase {
  const char* name;
  InputMode mode;
  int length;
  // Script for the keyboard: words such as ENTER or BACKSPACE are named keys, other runs are typed
  // character by character, and quotes hold blanks.
  const char* keys;
  const char* text;  // FieldText afterwards
  // Whether a key belongs to the mode's set is judged before the room left. In a full two-digit
  // field "12A" beeps once for the stranger A, while the third digit of "123" is dropped without a
  // sound.
  int beeps;
};

class FieldEditorKeys : public ::testing::TestWithParam<FieldCase> {};

// One question per script. Stored text, beeps and screen are compared together, because a key can
// be refused with a beep, dropped in silence, or stored as a different character, as + is stored
// as Y.
TEST_P(FieldEditorKeys, AcceptsRefusesAndDrops) {
  const FieldCase& c = GetParam();
  DialogFixture f;
  f.backend.type(c.keys);
  // The cursor ends right after the last stored character, which lets the screen check below count
  // back from it without knowing the box's columns.
  const FieldAnswer answer = AskQuestion(f.tk, "Q:", c.length, c.mode);
  EXPECT_EQ(answer.FieldText, c.text);
  EXPECT_EQ(f.backend.beeps(), c.beeps);
  EXPECT_FALSE(answer.FieldEscaped);
  EXPECT_TRUE(f.backend.script_done()) << "ENTER, the last key, ends the input";
  // The answer area shows what was stored.
  EXPECT_EQ(f.text(22, f.con.cursor_column() - static_cast<int>(std::string(c.text).size()),
                   static_cast<int>(std::string(c.text).size())),
            c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FieldEditorKeys,
    ::testing::Values(
        FieldCase{"yes_no_converts", InputMode::YesNo, 1, "+ ENTER", "Y", 0},
        FieldCase{"yes_no_minus", InputMode::YesNo, 1, "- ENTER", "N", 0},
        FieldCase{"yes_no_small_letter_taken", InputMode::YesNo, 1, "y ENTER", "Y", 0},
        FieldCase{"digits_third_dropped_silently", InputMode::Digits, 2, "123 ENTER", "12", 0},
        FieldCase{"refused_key_beeps_on_full_field", InputMode::Digits, 2, "12A ENTER", "12", 1},
        FieldCase{"digits_letter_beeps", InputMode::Digits, 2, "A1 ENTER", "1", 1},
        FieldCase{"free_text_blank_and_punctuation", InputMode::FreeText, 14,
                  "\"A B!@#$%^&*()-+_\" ENTER", "A B!@#$%^&*()-", 0},
        FieldCase{"free_text_small_letters_taken", InputMode::FreeText, 8, "abC ENTER", "ABC", 0},
        FieldCase{"letters_no_blank", InputMode::Letters, 5, "\"A *\" ENTER", "A*", 1},
        FieldCase{"mf_set", InputMode::MF, 3, "MXF ENTER", "MF", 1},
        FieldCase{"decimal_point", InputMode::Decimal, 5, "1.5, ENTER", "1.5", 1},
        FieldCase{"alphanumeric_no_star", InputMode::Alphanumeric, 4, "A1* ENTER", "A1", 1},
        FieldCase{"digits_hnm", InputMode::DigitsHNM, 5, "1HNMQ ENTER", "1HNM", 1},
        FieldCase{"extended_key_beeps", InputMode::FreeText, 3, "UP F3 A ENTER", "A", 2},
        FieldCase{"backspace_on_empty_is_silent", InputMode::FreeText, 3, "BACKSPACE A ENTER", "A",
                  0},
        FieldCase{"backspace_removes_last", InputMode::FreeText, 3, "AB BACKSPACE C ENTER", "AC",
                  0},
        FieldCase{"zero_length_takes_nothing", InputMode::FreeText, 0, "A BACKSPACE ENTER", "", 0},
        // A small letter is its capital where the set holds the capital, and
        // refused like any stranger where it does not.
        FieldCase{"letters_small_as_capitals", InputMode::Letters, 5, "ab*Z ENTER", "AB*Z", 0},
        FieldCase{"mf_small_as_capitals", InputMode::MF, 3, "mfa ENTER", "MF", 1},
        FieldCase{"free_text_small_as_capitals", InputMode::FreeText, 14, "\"pin pals\" xZ ENTER",
                  "PIN PALSXZ", 0},
        FieldCase{"yes_no_small_n", InputMode::YesNo, 1, "n ENTER", "N", 0},
        FieldCase{"yes_no_other_small_refused", InputMode::YesNo, 1, "a ENTER", "", 1},
        FieldCase{"alphanumeric_small_as_capitals", InputMode::Alphanumeric, 4, "a1z ENTER", "A1Z",
                  0},
        FieldCase{"digits_hnm_small_as_capitals", InputMode::DigitsHNM, 5, "1hnmq ENTER", "1HNM",
                  1},
        FieldCase{"digits_refuse_small_letters", InputMode::Digits, 2, "a1e ENTER", "1", 2},
        FieldCase{"decimal_refuses_small_letters", InputMode::Decimal, 4, "1.5e ENTER", "1.5", 1},
        FieldCase{"full_field_refused_small_still_beeps", InputMode::MF, 1, "m a ENTER", "M", 1},
        FieldCase{"full_field_taken_small_dropped_silently", InputMode::YesNo, 1, "N y ENTER", "N",
                  0},
        // ä and ñ: refused, not folded to a letter of the set.
        FieldCase{"bytes_above_ascii_never_converted", InputMode::FreeText, 3, "\x84\xA4 A ENTER",
                  "A", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A paste types the characters the field takes, without a beep; its line
// ends are gone by then, so the question waits for RETURN.
TEST(FieldEditor, APasteTypesWhatTheFieldTakes) {
  struct Case {
    const char* name;
    InputMode mode;
    int length;
    // Handed over whole, as one key press, unlike the scripts, which arrive character by
    // character.
    std::string paste;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"free text", InputMode::FreeText, 14, "pin pals", "PIN PALS"},
      {"cut at the field's end", InputMode::Digits, 2, "1234", "12"},
      {"strangers left out", InputMode::Digits, 3, "1a2-3", "123"},
      {"after typed keys", InputMode::Letters, 4, "BC", "ABC"},
      {"yes/no signs", InputMode::YesNo, 1, "+", "Y"},
      {"nothing taken", InputMode::Digits, 2, "AB", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogFixture f;
    // The one Letters case needs a character in the field already, so that the paste has something
    // to follow: A typed, BC pasted, ABC stored.
    if (c.mode == InputMode::Letters) f.backend.type("A");
    // Characters outside the set are skipped and the rest goes on: "1a2-3" leaves 123. Beyond the
    // field's length the paste is cut, so "1234" in two columns leaves 12.
    f.backend.press(keys::pasted(c.paste));
    f.backend.type("ENTER");
    const FieldAnswer answer = AskQuestion(f.tk, "Q:", c.length, c.mode);
    EXPECT_EQ(answer.FieldText, c.text);
    // This is where a paste differs from typing: the same strangers typed one at a time would
    // beep.
    EXPECT_EQ(f.backend.beeps(), 0);
    EXPECT_TRUE(f.backend.script_done());
    const int size = static_cast<int>(std::string(c.text).size());
    EXPECT_EQ(f.text(22, f.con.cursor_column() - size, size), c.text) << f.dump();
  }
}

// Looks at the editor in the middle of an answer. The scripts leave out ENTER, so the editor's
// request for one more key throws ScriptExhausted and the screen stays as it was at that moment.
TEST(FieldEditor, BackspaceBlanksCellAndCursorFollowsFullness) {
  const Prompt name{.PromptText = "NAME:",
                    .FieldLength = 2,
                    .InputMode = InputMode::FreeText,
                    .PromptWantsInput = true};
  DialogFixture f;
  f.backend.type("AB");
  EXPECT_THROW(PromptBox(f.tk, name), ScriptExhausted);
  // Full: the cursor is hidden, and it stands after the answer.
  const int start = 42 - 4 + 5;  // 42 - half the box's width + the text's length
  EXPECT_FALSE(f.grid().cursor().visible);
  EXPECT_EQ(f.text(22, start, 2), "AB");

  DialogFixture g;
  g.backend.type("AB BACKSPACE");
  EXPECT_THROW(PromptBox(g.tk, name), ScriptExhausted);
  EXPECT_EQ(g.text(22, start, 2), "A ");
  // A was kept in column 43, so the cursor stands in 44, where the B was, and the next key would
  // be written there.
  EXPECT_EQ(g.con.cursor_column(), start + 1) << "the cursor stays on the blanked cell";
  EXPECT_TRUE(g.grid().cursor().visible) << "room left: block cursor visible";
  EXPECT_EQ(g.grid().cursor().start_line, 0);
  EXPECT_EQ(g.grid().cursor().stop_line, 31);
}

TEST(FieldEditor, EscKeepsTextEnterHidesCursor) {
  DialogFixture f;
  // ESC comes while there is still room in the field, so the cursor is visible when the editor
  // leaves.
  f.backend.type("AB ESC");
  const FieldAnswer escaped = AskQuestion(f.tk, "TEAM 1 NAME:", 14, InputMode::FreeText);
  EXPECT_TRUE(escaped.FieldEscaped);
  // What was typed is handed back along with the flag, so a caller that wants to discard it must
  // look at FieldEscaped and not at an empty text.
  EXPECT_EQ(escaped.FieldText, "AB");
  EXPECT_TRUE(f.backend.script_done());
  EXPECT_TRUE(f.grid().cursor().visible) << "ESC leaves the cursor as it was";

  f.backend.type("ENTER");
  // Same state, second question: the field starts empty, and the AB of the escaped answer does not
  // come back.
  const FieldAnswer entered = AskQuestion(f.tk, "TEAM 1 NAME:", 14, InputMode::FreeText);
  EXPECT_FALSE(entered.FieldEscaped);
  EXPECT_EQ(entered.FieldText, "");
  EXPECT_TRUE(f.backend.script_done());
  EXPECT_FALSE(f.grid().cursor().visible);
}

// Tab with a completer over a fixed list: the field's text, the row above
// the box and the beeps afterwards.
struct TabCase {
  const char* name;
  const char* keys;
  int length;
  const char* text;     // the field's text, as the answer has it
  // An empty string means that row 20 must be blank.
  const char* listing;  // row 20, trailing blanks aside
  // Tab beeps when it neither adds to the text nor lists choices: no match at all, or a single
  // match that is already typed in full.
  int beeps;
};

class FieldEditorTab : public ::testing::TestWithParam<TabCase> {};

// Runs each script twice on fresh fixtures: once without ENTER, to see field and listing while the
// editor still waits, and once with it, to see the answer and the cleared row.
TEST_P(FieldEditorTab, CompletesFromTheCallersChoices) {
  const TabCase& c = GetParam();
  const std::vector<std::string> names = {"ALLEYCATS", "PIN HEADS", "PIN PALS", "PINSETTERS"};
  // Stands in for a caller's completer: it picks the names that begin with the field's text and
  // leaves the rest to CompletionAmong. The comparison is case sensitive and still works for
  // "pin", because the field has already stored it as PIN.
  FieldCompleter complete = [&names](const std::string& typed) {
    std::vector<std::string> matches;
    for (const std::string& name : names)
      if (name.starts_with(typed)) matches.push_back(name);
    return CompletionAmong(typed, matches);
  };
  DialogFixture f;
  f.backend.type(c.keys);
  EXPECT_THROW(AskQuestion(f.tk, "TEAM 1 NAME:", c.length, InputMode::FreeText, complete),
               ScriptExhausted);
  // "TEAM 1 NAME:" with 14 columns: the answer from column 41.
  const int start = 42 - (12 + c.length + 1) / 2 + 12;
  // Padded to the whole field, so leftovers behind the text would fail too.
  EXPECT_EQ(f.text(22, start, c.length), c.text + std::string(c.length - strlen(c.text), ' '))
      << f.dump();
  EXPECT_EQ(f.con.cursor_column(), start + static_cast<int>(strlen(c.text)));
  const std::string row = f.text(20);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which makes the substring
  // empty. A listing is centred with its odd column on the right: 31 characters leave (80 - 31) /
  // 2 = 24 blanks before it.
  EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1),
            c.listing[0] ? std::string((80 - strlen(c.listing)) / 2, ' ') + c.listing : "");
  EXPECT_EQ(f.backend.beeps(), c.beeps);

  // ENTER takes the text and the listing goes.
  DialogFixture g;
  g.backend.type(std::string(c.keys) + " ENTER");
  EXPECT_EQ(AskQuestion(g.tk, "TEAM 1 NAME:", c.length, InputMode::FreeText, complete).FieldText,
            c.text);
  EXPECT_EQ(g.text(20), std::string(80, ' '));
}

// "P" has three matches whose common beginning is PIN, so that much is filled in and all three are
// listed. Typing " P" after it leaves PIN PALS alone, and the listing disappears with the
// completion. In six columns PINSETTERS is cut to PINSET.
INSTANTIATE_TEST_SUITE_P(
    Keys, FieldEditorTab,
    ::testing::Values(TabCase{"one_match_completes", "A TAB", 14, "ALLEYCATS", "", 0},
                      TabCase{"several_complete_their_common_beginning_and_are_listed", "P TAB", 14,
                              "PIN", "PIN HEADS, PIN PALS, PINSETTERS", 0},
                      TabCase{"typing_on_narrows_them", "P TAB \" P\" TAB", 14, "PIN PALS", "", 0},
                      TabCase{"small_letters_first", "pin TAB", 14, "PIN",
                              "PIN HEADS, PIN PALS, PINSETTERS", 0},
                      TabCase{"an_empty_field_lists_all", "TAB", 14, "",
                              "ALLEYCATS, PIN HEADS, PIN PALS, PINSETTERS", 0},
                      TabCase{"nothing_matches_beeps", "X TAB", 14, "X", "", 1},
                      TabCase{"complete_already_beeps", "ALLEYCATS TAB", 14, "ALLEYCATS", "", 1},
                      TabCase{"cut_to_the_field", "PINS TAB", 6, "PINSET", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a completer Tab is a key the field does not take, as before.
TEST(FieldEditor, TabWithoutACompleterBeeps) {
  DialogFixture f;
  f.backend.type("A TAB ENTER");
  EXPECT_EQ(AskQuestion(f.tk, "Q:", 5, InputMode::FreeText).FieldText, "A");
  EXPECT_EQ(f.backend.beeps(), 1);
}

// ---- highlight menu ----------------------------------------------------------

struct MenuFixture : DialogFixture {
  // Draws a list from row 7 on, frame in column 29 and the bar's 20 cells from column 30 to 49: a
  // blank, one digit, ") ITEM" and 12 blanks. The layout counts on single-digit item numbers.
  // Colours 7 on 1 give the attribute 0x17 that the checks expect of a row without the bar.
  explicit MenuFixture(int items = 3) : items_(items) {
    con.set_colors(7, 1);
    for (int i = 0; i < items; ++i) {
      con.move_cursor(7 + i, 29);
      con.write_text("║ "_cp.str() + std::to_string(i + 1) + ") ITEM" + std::string(12, ' ') +
                     " ║"_cp.str());
    }
  }
  // The menu on the items, the cursor on the bar's first cell of the item
  // it starts on.
  MenuAnswer run(const char* script, bool numbered = true, int first = 0) {
    backend.type(script);
    // The menu is told its width but not its place: it takes row and column from the cursor, so
    // this must come right before the call and must match MenuChoice.
    con.move_cursor(7 + first, 30);
    return HighlightMenu(tk, {.MenuWidth = 20,
                              .MenuNumbered = numbered,
                              .MenuChoice = first,
                              .MenuLastChoice = items_ - 1});
  }
  // The row whose bar cells are highlighted; checks the others are not.
  int highlighted_row() const {
    // Stays 0 when no row carries the bar; real rows start at 7, so the two cannot be confused.
    int found = 0;
    for (int i = 0; i < items_; ++i) {
      // 79 is 0x4F, bright white on red. The first cell decides what the row is taken for, and the
      // remaining cells must then agree, so a half-painted bar fails.
      if (attr(7 + i, 30) == 79) {
        EXPECT_TRUE(RowHasAttr(grid(), 7 + i, 30, 20, 79));
        found = 7 + i;
      } else {
        EXPECT_TRUE(RowHasAttr(grid(), 7 + i, 30, 20, 0x17));
      }
    }
    return found;
  }
  int items_;
};

struct MenuCase {
  const char* name;
  int items;
  bool numbered;
  // Counted from 0, like choice.
  int first;  // the item the bar starts on
  const char* keys;
  int choice;
  // The choice is reported after ESC as well: it is the item the bar stood on.
  bool escaped;
};

class MenuKeys : public ::testing::TestWithParam<MenuCase> {};

// The bar stays on the chosen row after the menu returns, with the cursor on its first cell,
// hidden, and the colours set back to white on blue for whatever is written next.
TEST_P(MenuKeys, MovesAndChooses) {
  const MenuCase& c = GetParam();
  MenuFixture f(c.items);
  const MenuAnswer answer = f.run(c.keys, c.numbered, c.first);
  EXPECT_EQ(answer.MenuChoice, c.choice) << f.dump();
  EXPECT_EQ(answer.MenuEscaped, c.escaped);
  EXPECT_TRUE(f.backend.script_done()) << "the last key ends the menu";
  EXPECT_EQ(f.highlighted_row(), 7 + c.choice);
  EXPECT_EQ(f.con.cursor_row(), 7 + c.choice);
  EXPECT_EQ(f.con.cursor_column(), 30);
  EXPECT_FALSE(f.grid().cursor().visible);
  EXPECT_EQ(f.grid().attribute(), 0x17);
  EXPECT_EQ(f.backend.beeps(), 0) << "the menu never beeps";
  EXPECT_EQ(f.text(7 + c.choice, 29, 2), "║ ") << "the text does not change";
}

// Digits count in a numbered menu while the bar stands on the first item. In "+ 1 3 ENTER" the bar
// is on the second item, so 1 and 3 are ignored and ENTER takes choice 1; in "+ - 3" it is back on
// the first, and 3 chooses 2 at once. Starting on a later item follows the same rule. Moves stop
// at both ends and do not wrap round.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeys,
    ::testing::Values(
        MenuCase{"enter_at_once", 3, true, 0, "ENTER", 0, false},
        MenuCase{"minus_on_first_does_nothing", 3, true, 0, "- ENTER", 0, false},
        MenuCase{"plus_stops_at_last", 3, true, 0, "+ + + ENTER", 2, false},
        MenuCase{"digit_two_chooses_at_once", 3, true, 0, "2", 1, false},
        MenuCase{"digits_only_on_first_item", 3, true, 0, "+ 1 3 ENTER", 1, false},
        MenuCase{"digits_again_after_return_to_first", 3, true, 0, "+ - 3", 2, false},
        MenuCase{"zero_four_letters_other_extended_keys_ignored", 3, true, 0,
                 "0 4 A LEFT RIGHT HOME END PGUP PGDN F3 ENTER", 0, false},
        MenuCase{"digits_ignored_when_not_numbered", 4, false, 0, "2 3 + ENTER", 1, false},
        MenuCase{"esc_keeps_choice", 3, true, 0, "+ ESC", 1, true},
        MenuCase{"one_item_ignores_moves", 1, true, 0, "+ - 1", 0, false},
        MenuCase{"starts_on_a_later_item", 4, true, 2, "2 + ENTER", 3, false},
        MenuCase{"from_a_later_item_back_to_the_first", 3, true, 1, "- - 3", 2, false},
        // The Up and Down arrows move the bar as - and + do.
        MenuCase{"up_on_first_does_nothing", 3, true, 0, "UP ENTER", 0, false},
        MenuCase{"down_stops_at_last", 3, true, 0, "DOWN DOWN DOWN ENTER", 2, false},
        MenuCase{"down_and_up_in_the_middle", 4, false, 0, "DOWN DOWN UP ENTER", 1, false},
        MenuCase{"up_stops_at_first", 4, false, 3, "UP UP UP UP ENTER", 0, false},
        MenuCase{"arrows_and_signs_together", 4, false, 0, "DOWN + UP DOWN ENTER", 2, false},
        MenuCase{"digits_not_after_down", 3, true, 0, "DOWN 1 3 ENTER", 1, false},
        MenuCase{"digits_again_after_up_to_first", 3, true, 0, "DOWN 3 UP 3", 2, false},
        MenuCase{"digits_ignored_unnumbered_after_arrows", 4, false, 0, "DOWN 2 DOWN UP ENTER", 1,
                 false},
        MenuCase{"esc_after_arrows_keeps_choice", 3, true, 0, "DOWN DOWN ESC", 2, true},
        MenuCase{"one_item_ignores_arrows", 1, true, 0, "DOWN UP 1", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The fixture draws its items once, in the constructor, so the second run meets the bar the first
// one left on row 7. Highlighting it again turns it off, and 0 means that no row has a bar.
TEST(HighlightMenu, SecondCallOnHighlightedRowRemovesTheBar) {
  MenuFixture f;
  f.run("ENTER");
  f.run("ENTER");
  EXPECT_EQ(f.highlighted_row(), 0) << "callers redraw their list before every call";
}

TEST(HighlightMenu, UnhighlightAlwaysWritesWhiteOnBlue) {
  MenuFixture f;
  // Row 8 is painted in 14 on 2, attribute 0x2E, so that the outcome tells restoring the old
  // colours from writing fixed ones. The bar crosses it on the way from row 7 to row 9.
  f.con.set_colors(14, 2);
  f.con.move_cursor(8, 30);
  f.con.write_text(std::string(20, '*'));
  f.run("+ + ENTER");
  EXPECT_TRUE(RowHasAttr(f.grid(), 8, 30, 20, 0x17));
}

// ---- error trap ------------------------------------------------------------

enum TestState { kSetup = 7, kEnd = 9 };

// Steps of a program, by the numbers the messages show.
enum class Step : int { Open = 100, Item = 104 };

struct TrapCase {
  TrapMode mode;
  bool has_go_back;
  // Zero is free for this meaning because both test states have other numbers.
  int expect_state;  // 0: no transfer
};

class ErrorTrapModes : public ::testing::TestWithParam<TrapCase> {};

// Opens a file that is not there under each mode. The console passes the failure to its sink, and
// the trap either records the code and returns, or shows the message, waits and throws a
// StateTransfer to the state to go on with.
TEST_P(ErrorTrapModes, ModeDecidesWhatFollows) {
  const TrapCase& c = GetParam();
  DialogFixture f;
  // The state to go back to is optional. Without one, ReportAndGoBack has nowhere to return to and
  // leads to the end state instead.
  ErrorTrap trap(f.tk, c.has_go_back ? std::optional<int>(kSetup) : std::nullopt, kEnd);
  f.con.set_error_sink(&trap);
  const TrapModeScope mode(f.tk, c.mode);
  // ESC and A come first to show that the wait passes over them. In the recording cases the whole
  // script must be left.
  f.backend.type("ESC A ENTER");
  int entered = 0;
  try {
    f.con.open_channel("NOWHERE.LDA", 1, ChannelMode::Input, Step::Open);
  } catch (const StateTransfer& t) {
    entered = t.next;
  }
  EXPECT_EQ(entered, c.expect_state);
  // A recorded failure leaves its code for the caller to test. Once reported, the code is back at
  // 0, so a later check does not take it for a new failure.
  if (c.expect_state == 0) {
    EXPECT_EQ(f.tk.ErrorCode, 53);
    EXPECT_FALSE(f.backend.script_done()) << "recording shows nothing and waits for nothing";
  } else {
    EXPECT_EQ(f.tk.ErrorCode, 0);
    EXPECT_TRUE(f.backend.script_done()) << "only RETURN ends the wait";
    EXPECT_EQ(f.text(22, 27, 29), "FILE NOT FOUND - PRESS RETURN") << f.dump();
    EXPECT_TRUE(RowHasAttr(f.grid(), 22, 27, 29, 4));
  }
  // The place of the failure is kept in either case, even where the code has been cleared.
  EXPECT_EQ(f.tk.LastFailure, Location(Step::Open));
  // The trap is declared after the fixture and is destroyed before it, so the console must let go
  // of the pointer first.
  f.con.set_error_sink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, ErrorTrapModes,
                         ::testing::Values(TrapCase{TrapMode::Record, true, 0},
                                           TrapCase{TrapMode::ReportAndGoBack, true, kSetup},
                                           TrapCase{TrapMode::ReportAndEnd, true, kEnd},
                                           TrapCase{TrapMode::ReportAndGoBack, false, kEnd},
                                           TrapCase{TrapMode::Record, false, 0}));

// Leaves a scope in three ways, by its closing brace, by the trap's own transfer and by an
// unrelated exception, and looks each time for the mode of the enclosing scope, not for the
// default.
TEST(TrapModeScope, PutsThePreviousModeBackOnEveryWayOut) {
  DialogFixture f;
  ErrorTrap trap(f.tk, kSetup, kEnd);
  f.con.set_error_sink(&trap);
  EXPECT_EQ(f.tk.TrapMode, TrapMode::ReportAndEnd) << "a failure ends the program by default";
  {
    const TrapModeScope run(f.tk, TrapMode::ReportAndGoBack);
    {
      const TrapModeScope reading(f.tk, TrapMode::Record);
      // In Record mode the failing call simply returns, so the next statement can read the code.
      f.con.open_channel("NOWHERE.LDA", 1, ChannelMode::Input, Step::Open);
      EXPECT_EQ(f.tk.ErrorCode, 53) << "recorded inside the inner scope";
    }
    EXPECT_EQ(f.tk.TrapMode, TrapMode::ReportAndGoBack);

    // The trap reports in the scope's mode and throws through it.
    f.backend.type("ENTER");
    int entered = 0;
    try {
      // Declared inside the try block, so that unwinding has destroyed it before the handler runs
      // and the check after the handler sees the restored mode.
      const TrapModeScope ending(f.tk, TrapMode::ReportAndEnd);
      f.con.open_channel("NOWHERE.LDA", 1, ChannelMode::Input, Step::Open);
      ADD_FAILURE() << "the failure did not leave the scope";
    } catch (const StateTransfer& t) {
      entered = t.next;
    }
    EXPECT_EQ(entered, kEnd);
    EXPECT_EQ(f.tk.TrapMode, TrapMode::ReportAndGoBack) << "restored while the transfer unwound";

    // Any exception, not only the trap's.
    struct Other {};
    EXPECT_THROW(
        {
          const TrapModeScope reading(f.tk, TrapMode::Record);
          throw Other{};
        },
        Other);
    EXPECT_EQ(f.tk.TrapMode, TrapMode::ReportAndGoBack);
  }
  EXPECT_EQ(f.tk.TrapMode, TrapMode::ReportAndEnd);
  f.con.set_error_sink(nullptr);
}

TEST(ErrorPrompt, MessagesForEveryCode) {
  // The last two codes have no wording of their own and fall back to the number and the step, here
  // 104 from Step::Item. The two blanks before the step number belong to the expected text.
  struct {
    int code;
    const char* text;
  } cases[] = {
      {24, "DEVICE TIMEOUT - PRESS RETURN"},
      {25, "DEVICE FAULT - PRESS RETURN"},
      {27, "PRINTER FAULT - PRESS RETURN"},
      {53, "FILE NOT FOUND - PRESS RETURN"},
      {57, "DISK I/O ERROR - PRESS RETURN"},
      {58, "FILE EXISTS - PRESS RETURN"},
      {61, "DISK FULL - PRESS RETURN"},
      {68, "DEVICE IS UNAVAILABLE. - PRESS RETURN"},
      {71, "DISK NOT READY - PRESS RETURN"},
      {72, "DISK MEDIA ERROR - PRESS RETURN"},
      {75, "PATH/FILE ACCESS ERROR - PRESS RETURN"},
      {76, "PATH NOT FOUND - PRESS RETURN"},
      {62, "ERROR 62 @ LINE  104 - PRESS RETURN"},
      {5, "ERROR 5 @ LINE  104 - PRESS RETURN"},
  };
  for (const auto& c : cases) {
    DialogFixture f;
    f.backend.type("ENTER");
    ErrorPrompt(f.tk, c.code, Step::Item);
    const int len = static_cast<int>(std::string(c.text).size());
    // For the 29 characters of code 53 that is 40 - 15 = 25, with the text from column 27.
    const int left = 40 - (len + 1) / 2;  // half rounded up
    EXPECT_EQ(f.text(22, left + 2, len), c.text) << f.dump();
    EXPECT_TRUE(RowHasAttr(f.grid(), 22, left + 2, len, 4)) << "in red";
    EXPECT_EQ(f.tk.ErrorCode, 0);
    EXPECT_TRUE(f.backend.script_done());
  }
}

// A note longer than a row stands whole above the box, wrapped at its
// blanks, each line break kept, the block centred on its widest line and its
// last line on the row over the box; RETURN blanks it again.
TEST(ErrorPrompt, TheWholeNoteStandsAboveTheBox) {
  const std::string sentence =
      "SUNNY.BDA line 15, bowler record 15 (surname): Ô (U+00D4) is not in code page 437, which "
      "the league is read in: write O or ô instead (code 5)";
  const struct {
    // The first row of the box; the note's last line is on the row before it.
    int top;
    std::string note;
    // The first line of the long note takes 77 columns, and " 437," would bring it to 82, past the
    // 80 of the screen, so it breaks there. Ô has no place in the code page and is shown as a
    // question mark; ô has one and stays.
    std::vector<std::string> rows;  // from the first row of the note
  } cases[] = {
      {21,
       sentence,
       {"SUNNY.BDA line 15, bowler record 15 (surname): ? (U+00D4) is not in code page",
        "437, which the league is read in: write O or ô instead (code 5)"}},
      {22,
       "the leagues here: DEMO\nno NOPE.LDA in /tmp",
       {"the leagues here: DEMO", "no NOPE.LDA in /tmp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    std::size_t widest = 0;
    // Measured after conversion, because ô is two bytes in UTF-8 but a single cell on the screen.
    for (const std::string& row : c.rows) widest = std::max(widest, utf8_to_cp437(row).size());
    const int first = c.top - static_cast<int>(c.rows.size());
    // A widest line of 77 gives 3 / 2 + 1 = column 2; one of 22 gives 58 / 2 + 1 = column 30.
    // Shorter lines start in the same column and are not centred on their own.
    const int column = static_cast<int>(80 - widest) / 2 + 1;
    DialogFixture waiting(c.top, c.top == 22);
    // With no key in the script the prompt is cut off while it waits, which leaves the note on the
    // screen to be read.
    EXPECT_THROW(ErrorPrompt(waiting.tk, 5, Step::Item, c.note), ScriptExhausted);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const int row = first + static_cast<int>(i);
      const std::size_t width = utf8_to_cp437(c.rows[i]).size();
      EXPECT_EQ(waiting.text(row, column, static_cast<int>(width)), c.rows[i]) << waiting.dump();
      EXPECT_EQ(waiting.text(row, 1, column - 1), std::string(column - 1, ' '));
    }
    EXPECT_EQ(waiting.text(first - 1), std::string(80, ' ')) << "nothing above the note";

    // A second fixture, since the first call ended in an exception and not through RETURN.
    DialogFixture done(c.top, c.top == 22);
    done.backend.type("ENTER");
    ErrorPrompt(done.tk, 5, Step::Item, c.note);
    for (int row = first; row < c.top; ++row) EXPECT_EQ(done.text(row), std::string(80, ' '));
  }
}

TEST(ErrorPrompt, TrapsStayLiveWhileItWaits) {
  DialogFixture f;
  int pauses = 0;
  // The trap's handler counts its runs. F1 must reach it while the prompt waits and must not end
  // the wait; the ENTER after it does that.
  f.con.arm_key_trap(1, [&] { ++pauses; });
  f.con.key_trap_on(1);
  f.backend.type("F1 ENTER");
  ErrorPrompt(f.tk, 27, Step::Item);
  EXPECT_EQ(pauses, 1);
}

TEST(StateLoop, RepeatedFailuresDoNotGrowTheStack) {
  // A failure that unwinds to the loop a million times must simply work.
  int rounds = 0;
  struct Done {};
  try {
    // State 0 leaves by throwing and state 1 by returning, so the rounds alternate and half a
    // million transfers unwind into the loop. If each one nested a further call, the stack would
    // run out long before the end.
    run_states(0, [&](int state) -> int {
      // Done is not a StateTransfer, so the loop does not take it for a change of state and it
      // ends the otherwise endless run.
      if (++rounds == 1000000) throw Done{};
      if (state == 0) throw StateTransfer{1};
      return 0;
    });
  } catch (const Done&) {
  }
  EXPECT_EQ(rounds, 1000000);
}

// ---- title screen ------------------------------------------------------------

TEST(TitleScreen, PinTitleVersionAndCredits) {
  // True is the main program with its box on row 21, false the launcher with row 22 and the
  // unbroken screen.
  for (bool sheet : {true, false}) {
    DialogFixture f(sheet ? 21 : 22, !sheet);
    // Set before the screen is drawn, because the title takes the version from the shared state
    // and not from its arguments.
    f.tk.VersionText = sheet ? "Version 1.1" : "Version 1.0";
    ResetScreen(f.tk);
    TitleScreen(f.tk, {sheet ? "P i n T a l l y" : "P t L a u n c h",
                       sheet ? "(Captain Sheet Maker)" : ""});
    SCOPED_TRACE(f.dump());
    // Both titles are 15 characters long, so one position serves for the two.
    EXPECT_EQ(f.text(8, 35, 15), sheet ? "P i n T a l l y" : "P t L a u n c h");
    EXPECT_TRUE(RowHasAttr(f.grid(), 8, 35, 15, 15));
    // The whole row is compared: 31 + 21 + 28 = 80. An empty second line must leave it blank.
    EXPECT_EQ(f.text(9, 1, 80),
              sheet ? std::string(31, ' ') + "(Captain Sheet Maker)" + std::string(28, ' ')
                    : std::string(80, ' '));
    // A solid block six cells wide, columns 3 to 8, in black on light grey with a red band on row
    // 8. The columns on both sides must keep the normal 0x07, which pins its width.
    for (int row = 2; row <= 14; ++row) {
      EXPECT_TRUE(RowHasAttr(f.grid(), row, 3, 6, row == 8 ? 0x40 : 0x70)) << row;
      EXPECT_EQ(f.attr(row, 2), 0x07);
      EXPECT_EQ(f.attr(row, 9), 0x07);
    }
    EXPECT_EQ(f.text(14, 36, 11), f.tk.VersionText);
    // Nothing may stand between the block, which ends in column 8, and the version in column 36.
    EXPECT_EQ(f.text(14, 9, 27), std::string(27, ' '));
    EXPECT_EQ(f.attr(16, 23), 0x07);
    // Checks that something is written there without fixing the wording, so the credits can change
    // freely.
    EXPECT_NE(f.text(16, 23, 12), std::string(12, ' '));
    for (int row = 16; row <= 19; ++row) {
      EXPECT_EQ(f.attr(row, 35), 0x02) << "credits in green, row " << row;
      EXPECT_NE(f.text(row, 35, 1), " ");
    }
    // These rows must stay free, since the prompt box comes up on them, from row 21 or 22.
    for (int row = 20; row <= 25; ++row) EXPECT_EQ(f.text(row), std::string(80, ' ')) << row;
  }
}

// The wait passes over other keys in silence, unlike the field editor, which beeps at a key it
// refuses. No key trap is armed, so F1 and F10 are ordinary keys here.
TEST(StartSequence, OnlyEnterLeadsOnWithoutSound) {
  DialogFixture f;
  f.backend.type("A ESC F1 F10 UP SPACE ENTER");
  PressReturnToStart(f.tk);
  EXPECT_TRUE(f.backend.script_done());
  EXPECT_EQ(f.backend.beeps(), 0);
  EXPECT_EQ(f.text(22, 31, 21), "PRESS RETURN TO START");
}

}  // namespace
}  // namespace pt
