// The highlight-bar menu. It keeps no list of items: the screen is its state,
// and a bar move reads each cell of the row back and writes it in new colours.
// The items stand on consecutive rows; when the menu starts, the cursor is on
// the first cell of the bar on the row of the item it starts on.
#pragma once

#include "toolkit/dialogs/dialog_state.h"

namespace pt {

struct MenuSettings {
  int MenuWidth = 0;          // the bar's cells
  bool MenuNumbered = false;  // digits 1 to MenuLastChoice + 1 pick an item
  int MenuChoice = 0;         // the item the bar starts on, counted from 0
  int MenuLastChoice = 0;     // the last item
};

// The item chosen, and whether ESC ended the menu (the bar's item is then
// MenuChoice all the same).
struct MenuAnswer {
  int MenuChoice = 0;
  bool MenuEscaped = false;
};

// + and - (or the Down and Up arrows) move the bar, ENTER takes its item and
// ESC leaves. While the bar is on the first item of a numbered menu, a digit
// takes its item at once.
MenuAnswer HighlightMenu(DialogState& tk, const MenuSettings& settings);

// Switches the row at the cursor between the bar's colours and the menu's,
// as its first cell shows it now.
void ToggleHighlight(DialogState& tk, int MenuWidth);

}  // namespace pt
