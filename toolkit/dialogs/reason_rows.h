// The rows above the prompt box that say why: the whole reason for a
// failure, what was done, the choices a completion leaves. A reason is
// wrapped to the screen's width and stands as a block whose last line is the
// row just above the box, so the box and its words stay where they are. Its
// rows are the reason's alone while it stands; what they showed comes back
// when it goes.
#pragma once

#include <string_view>
#include <vector>

#include "toolkit/dialogs/dialog_state.h"

namespace pt {

// Where a reason stands and what its rows held before, for ClearReason; no
// rows when it was empty.
struct ReasonRows {
  int FirstRow = 0;
  int Count = 0;
  std::vector<int> Under;  // each cell of the rows: its character and attribute, code * 256 + attr
};

// The widest line of a reason.
inline constexpr int kReasonWidth = 78;

// Shows text (CP437; each '\n' begins a line of its own, a longer line is
// wrapped at its blanks) white on black, centred as a block on its widest
// line, over rows otherwise blank; the cursor and the colours stay as they
// were.
ReasonRows ShowReason(DialogState& tk, std::string_view text);
// The same for a text in UTF-8 (a note of the program or of a device).
ReasonRows ShowUtf8Reason(DialogState& tk, std::string_view text);
// Puts back what the rows showed before ShowReason, the cursor and the
// colours as they were.
void ClearReason(DialogState& tk, const ReasonRows& rows);

}  // namespace pt
