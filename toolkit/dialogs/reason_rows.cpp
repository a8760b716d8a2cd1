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

constexpr int kColumns = 80;

// Keeps the cursor and the colours of the screen around a change of the rows.
class CursorKept {
 public:
  explicit CursorKept(Console& con)
      : con_(con),
        row_(con.cursor_row()),
        column_(con.cursor_column()),
        fg_(con.grid().foreground()),
        bg_(con.grid().background()) {}
  ~CursorKept() {
    con_.set_colors(fg_, bg_);
    con_.move_cursor(row_, column_);
  }
  CursorKept(const CursorKept&) = delete;
  CursorKept& operator=(const CursorKept&) = delete;

 private:
  Console& con_;
  int row_, column_, fg_, bg_;
};

std::vector<int> CellsOf(Console& con, int first_row, int count) {
  std::vector<int> cells;
  for (int row = first_row; row < first_row + count; ++row)
    for (int col = 1; col <= kColumns; ++col)
      cells.push_back(con.read_cell_char(row, col) * 256 + con.read_cell_attr(row, col));
  return cells;
}
}  // namespace

ReasonRows ShowReason(DialogState& tk, std::string_view text) {
  std::vector<std::string> lines = WrappedLines(text);
  // Row 1 stays the screen's title: a reason of more lines than the rows
  // under it keeps its first ones (no reason the programs give is so long).
  const int room = std::max(tk.PromptTopRow - 2, 0);
  if (static_cast<int>(lines.size()) > room) lines.resize(static_cast<std::size_t>(room));
  std::size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  if (widest == 0) return {};
  Console& con = tk.Console;
  ReasonRows rows{
      tk.PromptTopRow - static_cast<int>(lines.size()), static_cast<int>(lines.size()), {}};
  rows.Under = CellsOf(con, rows.FirstRow, rows.Count);
  const CursorKept kept(con);
  const std::string margin((kColumns - widest) / 2, ' ');
  con.set_colors(color::kWhite, color::kBlack);
  for (int i = 0; i < rows.Count; ++i) {
    std::string row = margin + lines[static_cast<std::size_t>(i)];
    row.resize(kColumns, ' ');
    con.move_cursor(rows.FirstRow + i, 1);
    con.write_text(row);
  }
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
  Console& con = tk.Console;
  const CursorKept kept(con);
  for (int i = 0; i < rows.Count; ++i) {
    con.move_cursor(rows.FirstRow + i, 1);
    for (int col = 0; col < kColumns; ++col) {
      const int cell = rows.Under[static_cast<std::size_t>(i * kColumns + col)];
      const char ch = static_cast<char>(cell / 256);
      con.set_colors(cell % 16, cell % 256 / 16);
      con.write_text(std::string_view(&ch, 1));
    }
  }
}

}  // namespace pt
