// The parts the print menu and the exit menu share: the red-on-cyan title bar
// of row 1 and the eight-row box of three numbered choices under the
// program's name and version.
#pragma once

#include <span>
#include <string_view>

#include "toolkit/dialogs/dialog_state.h"

namespace pt::sheet {

// Row 1 from the cursor: blanks, the title, blanks (80 columns in all).
void DrawTitleBar(Console& con, int blanks_before, std::string_view title, int blanks_after);

// From row 3, columns 29-50, in the colours in force: each row starts at
// column 29 and ends with a line end. choices: the 20-column texts (three
// choices fill rows 3-10).
void DrawMenuBox(DialogState& tk, std::span<const std::string_view> choices);

// The first row of the choices, where the highlight bar starts.
inline constexpr int kMenuFirstChoiceRow = 7;
inline constexpr int kMenuBarColumn = 30;

// HighlightMenu on the choices, the bar on the first: the index chosen.
// ESC takes the highlighted choice like ENTER.
int RunChoiceMenu(DialogState& tk, int choices);

}  // namespace pt::sheet
