/*
 * Drives a new ScreenGrid through cursor moves, colour changes and text, then checks the cells,
 * row texts and cursor position it reports. Rows and columns count from 1, with 80 columns to a
 * row. Rows 1 to 24 scroll and clear together, while row 25 keeps its text through both.
 */
#include "toolkit/console/screen_grid.h"

#include <gtest/gtest.h>

#include <string>

namespace pt {
namespace {

TEST(ScreenGrid, WritingPlacesCharactersInCurrentColours) {
  ScreenGrid g;
  g.set_colors(15, 4, 0);
  g.move_cursor(3, 10);
  g.put_text("AB");
  EXPECT_EQ(g.cell(3, 10).ch, 'A');
  // Background times 16 plus foreground: 4 * 16 + 15 = 79.
  EXPECT_EQ(g.cell(3, 11).attr, 79);
  EXPECT_EQ(g.cursor_row(), 3);
  EXPECT_EQ(g.cursor_column(), 12);
}

TEST(ScreenGrid, EightyCharactersThenLineEndMoveDownOnce) {
  ScreenGrid g;
  g.move_cursor(5, 1);
  g.put_text(std::string(80, 'x'));
  // The wrap is pending: the cursor reports the next row's first column.
  EXPECT_EQ(g.cursor_row(), 6);
  EXPECT_EQ(g.cursor_column(), 1);
  // Uses up the pending wrap instead of moving down again, so the y lands on row 6 and row 7 stays
  // blank.
  g.end_line();
  EXPECT_EQ(g.cursor_row(), 6);
  EXPECT_EQ(g.cursor_column(), 1);
  g.put_text("y");
  EXPECT_EQ(g.cell(6, 1).ch, 'y');
  EXPECT_EQ(g.cell(7, 1).ch, ' ');
}

TEST(ScreenGrid, PendingWrapContinuesOnNextRow) {
  ScreenGrid g;
  g.move_cursor(2, 79);
  g.put_text("abc");
  EXPECT_EQ(g.cell(2, 80).ch, 'b');
  EXPECT_EQ(g.cell(3, 1).ch, 'c');
}

TEST(ScreenGrid, LineEndOnRow24ScrollsTextAreaOnly) {
  ScreenGrid g;
  g.move_cursor(1, 1);
  g.put_text("top");
  g.move_cursor(2, 1);
  g.put_text("second");
  g.move_cursor(25, 1);
  g.put_text("label");
  g.move_cursor(24, 1);
  g.set_colors(7, 1, 0);
  g.put_text("last");
  g.end_line();
  EXPECT_EQ(g.row_text(1).substr(0, 6), "second");
  EXPECT_EQ(g.row_text(23).substr(0, 4), "last");
  EXPECT_EQ(g.row_text(24), std::string(80, ' '));
  EXPECT_EQ(g.cell(24, 1).attr, 0x17);  // the new row is blank in the current colours
  EXPECT_EQ(g.row_text(25).substr(0, 5), "label");
  EXPECT_EQ(g.cursor_row(), 24);
  EXPECT_EQ(g.cursor_column(), 1);
}

TEST(ScreenGrid, WrappingPastRow24Scrolls) {
  ScreenGrid g;
  g.move_cursor(24, 80);
  // Y needs a row below 24, so the text moves up one: X ends on row 23.
  g.put_text("XY");
  EXPECT_EQ(g.cell(23, 80).ch, 'X');
  EXPECT_EQ(g.cell(24, 1).ch, 'Y');
}

TEST(ScreenGrid, ClearFillsRowsOneTo24AndHomesCursor) {
  ScreenGrid g;
  g.move_cursor(25, 1);
  g.put_text("kept");
  g.set_colors(7, 1, 3);
  g.move_cursor(10, 10);
  g.clear();
  // 1 * 16 + 7 = 0x17; the third colour argument, 3, does not show in the attribute.
  EXPECT_EQ(g.cell(24, 80).attr, 0x17);
  EXPECT_EQ(g.cell(1, 1).attr, 0x17);
  EXPECT_EQ(g.row_text(25).substr(0, 4), "kept");
  EXPECT_EQ(g.cursor_row(), 1);
  EXPECT_EQ(g.cursor_column(), 1);
}

}  // namespace
}  // namespace pt
