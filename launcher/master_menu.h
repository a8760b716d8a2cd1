// The master menu screen: the title bar, the nine-row box with the four
// programs, and the two key help lines under it.
#pragma once

#include "toolkit/dialogs/dialog_state.h"

namespace pt::launcher {

// The menu's first item is on this row; the bar starts at this column.
inline constexpr int kMenuTopRow = 7;
inline constexpr int kMenuBarColumn = 26;
inline constexpr int kMenuBarWidth = 30;

// Clears the screen and draws the title bar and the box (rows 3-11, columns 24-57).
void DrawMasterMenu(DialogState& tk);
// Blanks the prompt box rows and writes the help on rows 23 and 24.
void ShowMenuHelp(DialogState& tk);

}  // namespace pt::launcher
