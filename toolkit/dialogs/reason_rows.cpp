#include "toolkit/dialogs/reason_rows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/console/colors.h"
#include "toolkit/text/cp437.h"
#include "toolkit/text/text_wrap.h"

namespace pt {

namespace {
// Each line of text wrapped on its own: a reason's lines are not a paragraph.
std::vector<std::string> WrappedLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string wrapped = wrap_text(text.substr(0, end), kReasonWidth);
    for (std::size_t at = 0; at < wrapped.size();) {
      const std::size_t stop = wrapped.find('\n', at);
      lines.push_back(wrapped.substr(at, stop - at));
      at = stop + 1;
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Writes each line at the block's column from its first row, the cursor and
// colours put back afterwards.
void WriteBlock(Console& con, const ReasonRows& rows, const std::vector<std::string>& lines) {
  const int row = con.cursor_row(), column = con.cursor_column();
  const int fg = con.grid().foreground(), bg = con.grid().background();
  con.set_colors(color::kWhite, color::kBlack);
  for (int i = 0; i < rows.Count; ++i) {
    con.move_cursor(rows.FirstRow + i, rows.Column);
    con.write_text(lines[static_cast<std::size_t>(i)]);
  }
  con.set_colors(fg, bg);
  con.move_cursor(row, column);
}
}  // namespace

ReasonRows ShowReason(DialogState& tk, std::string_view text) {
  std::vector<std::string> lines = WrappedLines(text);
  // Row 1 stays the screen's title: a reason of more lines than the rows
  // under it keeps its first ones (no reason the programs give is so long).
  const int room = std::max(tk.PromptTopRow - 2, 0);
  if (static_cast<int>(lines.size()) > room) lines.resize(static_cast<std::size_t>(room));
  ReasonRows rows;
  for (const std::string& line : lines) rows.Width = std::max(rows.Width, int(line.size()));
  if (rows.Width == 0) return {};
  rows.Count = static_cast<int>(lines.size());
  rows.FirstRow = tk.PromptTopRow - rows.Count;
  rows.Column = (80 - rows.Width) / 2 + 1;
  WriteBlock(tk.Console, rows, lines);
  return rows;
}

ReasonRows ShowUtf8Reason(DialogState& tk, std::string_view text) {
  // Line by line: the line ends are not characters of the screen.
  std::string shown;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    shown += utf8_to_cp437(text.substr(0, end));
    if (end == std::string_view::npos) break;
    shown += '\n';
    text.remove_prefix(end + 1);
  }
  return ShowReason(tk, shown);
}

void ClearReason(DialogState& tk, const ReasonRows& rows) {
  if (rows.Count == 0) return;
  const std::vector<std::string> blanks(static_cast<std::size_t>(rows.Count),
                                        std::string(static_cast<std::size_t>(rows.Width), ' '));
  WriteBlock(tk.Console, rows, blanks);
}

}  // namespace pt
