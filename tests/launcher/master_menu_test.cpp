// The master menu as the operator sees it, and the bar's movement over it.
#include <gtest/gtest.h>

#include <string>

#include "launcher_fixture.h"
#include "toolkit/text/cp437.h"

namespace pt::launcher::testing {
namespace {

using Stop = LauncherRun::Stop;

// Drives the launcher with scripted keys until it waits for another, then compares the text screen
// it left with exact rows, attributes and cursor. One test covers the freshly drawn menu on all 25
// rows; the other plays a table of key sequences, each closed by ENTER, and checks that the bar
// and the question agree on the item. Both scripts begin with the ENTER that leaves the title. An
// attribute is background * 16 + foreground, so 15 on 4 gives 0x4F.
constexpr int kBlankAttr = 0x07;  // 7 on 0
constexpr int kBoxAttr = 0x17;    // 7 on 1
constexpr int kBarAttr = 0x4F;    // 15 on 4
constexpr int kHelpAttr = 0x0F;   // 15 on 0
constexpr int kTitleAttr = 0x34;  // 4 on 3

TEST(MasterMenu, BoxTitleBarAndHelpLinesCellByCell) {
  RecordingRunner runner;
  LauncherRun l(runner);
  ASSERT_EQ(l.run("ENTER"), Stop::WaitingForKey);
  const ScreenGrid& g = l.grid();

  EXPECT_EQ(l.row(1), std::string(35, ' ') + "MAIN MENU" + std::string(36, ' '));
  EXPECT_TRUE(CellsHaveAttr(g, 1, 1, 80, kTitleAttr));

  // The literals are UTF-8, where a frame character takes three bytes; _cp makes it one code page
  // byte. Each entry is then 34 bytes for 34 cells, and 23 + 34 + 23 fills the 80 columns.
  const std::string box[] = {
      "╔════════════════════════════════╗"_cp, "║     PINTALLY MASTER MENU       ║"_cp,
      "║           Version 1.0          ║"_cp, "╠════════════════════════════════╣"_cp,
      "║ PINTALLY - Main program        ║"_cp, "║ PTSHEET  - Captain sheet maker ║"_cp,
      "║ PTYEARS  - Yearly stats maker  ║"_cp, "║ PTCONFIG - .CFG file editor    ║"_cp,
      "╚════════════════════════════════╝"_cp,
  };
  for (int i = 0; i < 9; ++i) {
    const int r = 3 + i;
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(l.row(r), std::string(23, ' ') + box[i] + std::string(23, ' ')) << l.dump();
    EXPECT_TRUE(CellsHaveAttr(g, r, 1, 23, kBlankAttr));
    EXPECT_TRUE(CellsHaveAttr(g, r, 58, 80, kBlankAttr));
    if (r == 7) {  // the bar on the first item: columns 26-55, the borders untouched
      EXPECT_TRUE(CellsHaveAttr(g, r, 24, 25, kBoxAttr));
      EXPECT_TRUE(CellsHaveAttr(g, r, 26, 55, kBarAttr));
      EXPECT_TRUE(CellsHaveAttr(g, r, 56, 57, kBoxAttr));
    } else {
      EXPECT_TRUE(CellsHaveAttr(g, r, 24, 57, kBoxAttr));
    }
  }
  // Rows 1, 3 to 11, 23 and 24 have their own checks, so this list completes the screen and
  // catches stray text or colour left anywhere.
  for (int r : {2, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25}) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(l.row(r), std::string(80, ' '));
    EXPECT_TRUE(CellsHaveAttr(g, r, 1, 80, kBlankAttr));
  }

  EXPECT_EQ(l.row(23),
            std::string(24, ' ') + "USE   +/-   KEYS TO MOVE CURSOR" + std::string(25, ' '));
  EXPECT_TRUE(CellsHaveAttr(g, 23, 1, 24, kBlankAttr));
  EXPECT_TRUE(CellsHaveAttr(g, 23, 25, 55, kHelpAttr));
  EXPECT_TRUE(CellsHaveAttr(g, 23, 56, 80, kBlankAttr));
  // tab_to writes its blanks in the help colours.
  EXPECT_EQ(l.row(24),
            std::string(21, ' ') + "PRESS 'ENTER' TO SELECT, 'ESC' TO EXIT" + std::string(21, ' '));
  // The 21 leading blanks count as help text here: 21 + 38 characters end at column 59. Row 23
  // differs, its colour starting only with the text at column 25.
  EXPECT_TRUE(CellsHaveAttr(g, 24, 1, 59, kHelpAttr));
  EXPECT_TRUE(CellsHaveAttr(g, 24, 60, 80, kBlankAttr));

  EXPECT_EQ(g.border(), 3);
  EXPECT_EQ(g.cursor().row, 7);
  EXPECT_EQ(g.cursor().col, 26);
  EXPECT_FALSE(g.cursor().visible);
}

// Keys in the menu, then ENTER: where the bar stands and which program is asked about.
struct BarCase {
  const char* keys;
  int bar_row;
  const char* question;
};
void PrintTo(const BarCase& c, std::ostream* os) { *os << "keys \"" << c.keys << '"'; }

class MenuBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(MenuBar, MovesWithPlusMinusAndTheArrows) {
  const BarCase& c = GetParam();
  RecordingRunner runner;
  LauncherRun l(runner);
  // The last ENTER opens the question and no answer follows, so the run stops with the question
  // still on row 23.
  ASSERT_EQ(l.run(std::string("ENTER ") + c.keys + " ENTER"), Stop::WaitingForKey);
  EXPECT_EQ(l.bar_rows(), std::vector<int>{c.bar_row}) << l.dump();
  // The items passed on the way must be back in the box colour, so a bar that leaves a trail
  // fails.
  for (int r = 7; r <= 10; ++r) {
    if (r == c.bar_row) continue;
    EXPECT_TRUE(CellsHaveAttr(l.grid(), r, 24, 57, kBoxAttr));
  }
  EXPECT_NE(l.row(23).find(c.question), std::string::npos) << l.dump();
  EXPECT_EQ(l.backend.beeps(), 0);
}

// The bar stops at both ends and does not wrap, and presses beyond an end are not saved up: "+ + +
// + -" goes 8, 9, 10, 10, then back to 9.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuBar,
    ::testing::Values(
        BarCase{"", 7, "RUN PINTALLY (Y/N): "}, BarCase{"-", 7, "RUN PINTALLY (Y/N): "},
        BarCase{"+", 8, "RUN PTSHEET (Y/N): "}, BarCase{"+ +", 9, "RUN PTYEARS (Y/N): "},
        BarCase{"+ + +", 10, "RUN PTCONFIG (Y/N): "},
        BarCase{"+ + + + +", 10, "RUN PTCONFIG (Y/N): "},
        BarCase{"+ + + + -", 9, "RUN PTYEARS (Y/N): "},
        BarCase{"+ - - -", 7, "RUN PINTALLY (Y/N): "},
        // No digit choice in this menu, not even from the first item.
        BarCase{"2 3 4", 7, "RUN PINTALLY (Y/N): "}, BarCase{"+ 1 3", 8, "RUN PTSHEET (Y/N): "},
        // The arrows move it as + and - do; other keys do nothing.
        BarCase{"DOWN DOWN UP Y F1 LEFT", 8, "RUN PTSHEET (Y/N): "},
        BarCase{"DOWN DOWN DOWN DOWN", 10, "RUN PTCONFIG (Y/N): "},
        BarCase{"UP DOWN UP UP", 7, "RUN PINTALLY (Y/N): "}));

}  // namespace
}  // namespace pt::launcher::testing
