"""Colours and line drawing as the terminal shows them (capture-pane -e), on a
256-colour terminal in a UTF-8 locale: the title screen, the title bars, the
menu boxes with their highlight bar, the prompt box and an error message."""

import unittest

from e2e_support import E2ETestCase, answer, walk_to_print_menu
from tmux_driver import (BLACK, BLUE, BRIGHT_WHITE, CYAN, DARK_GREY, GREEN, RED, WHITE)


class ScreenColours(E2ETestCase):

    def assertColours(self, t, cells, row, first, last, fg, bg, what, blanks_too=False):
        """Cells first..last of row (1-based) show fg on bg (fg checked on non-blanks
        only, unless blanks_too); fg or bg None: not checked."""
        for column in range(first, last + 1):
            cell = cells[row - 1][column - 1]
            seen_fg, seen_bg = cell.colours()
            check_fg = fg is not None and (blanks_too or cell.char != " ")
            if (check_fg and seen_fg != fg) or (bg is not None and seen_bg != bg):
                t.fail(f"{what}: row {row} column {column} ({cell.char!r}) shows "
                       f"{seen_fg} on {seen_bg}, expected {fg} on {bg}")

    def assertText(self, t, lines, row, column, text):
        seen = lines[row - 1][column - 1:column - 1 + len(text)]
        if seen != text:
            t.fail(f"row {row} from column {column} reads {seen!r}, expected {text!r}",
                   "\n".join(lines))

    def assertMenuBox(self, t, top, left, inner, bar_row, bar_left, bar_width, rows):
        """A double-line box drawn white on blue from (top, left) with inner width inner,
        the rows of text given, and the bar on bar_row."""
        lines, cells = t.lines(), t.cells()
        right = left + inner + 1
        self.assertText(t, lines, top, left, "╔" + "═" * inner + "╗")
        self.assertText(t, lines, top + len(rows) + 1, left, "╚" + "═" * inner + "╝")
        for n, text in enumerate(rows, start=top + 1):
            self.assertText(t, lines, n, left, text)
        for row in range(top, top + len(rows) + 2):
            if row == bar_row:
                self.assertColours(t, cells, row, left, bar_left - 1, WHITE, BLUE, "box")
                self.assertColours(t, cells, row, bar_left, bar_left + bar_width - 1,
                                   BRIGHT_WHITE, RED, "highlight bar")
                self.assertColours(t, cells, row, bar_left + bar_width, right, WHITE, BLUE,
                                   "box")
            else:
                self.assertColours(t, cells, row, left, right, WHITE, BLUE, "menu box")

    def assertTitleBar(self, t, title, column):
        lines, cells = t.lines(), t.cells()
        self.assertText(t, lines, 1, column, title)
        self.assertColours(t, cells, 1, 1, column + len(title) - 1, RED, CYAN, "title bar")

    def assertPromptBox(self, t, row, message, message_fg):
        """The three-row prompt box with its top on row, framed in dark grey."""
        lines, cells = t.lines(), t.cells()
        column = lines[row].find("║ " + message)
        if column < 0:
            t.fail(f"no prompt box with {message!r} on row {row + 1}", "\n".join(lines))
        left = column + 1
        width = len(lines[row - 1].rstrip()) - left + 1
        self.assertText(t, lines, row, left, "╔" + "═" * (width - 2) + "╗")
        self.assertText(t, lines, row + 2, left, "╚" + "═" * (width - 2) + "╝")
        for r in (row, row + 2):
            self.assertColours(t, cells, r, left, left + width - 1, DARK_GREY, BLACK,
                               "prompt frame")
        self.assertColours(t, cells, row + 1, left, left, DARK_GREY, BLACK, "prompt frame")
        self.assertColours(t, cells, row + 1, left + 2, left + 1 + len(message), message_fg,
                           BLACK, "prompt message")

    def test_title_screen(self):
        t = self.start([self.ptsheet], cwd=self.league_folder())
        t.wait_for("PRESS RETURN TO START")
        lines, cells = t.lines(), t.cells()
        self.assertText(t, lines, 8, 35, "P i n T a l l y")
        self.assertText(t, lines, 9, 32, "(Captain Sheet Maker)")
        self.assertText(t, lines, 14, 36, "Version 1.1")
        self.assertColours(t, cells, 8, 35, 49, BRIGHT_WHITE, BLACK, "title")
        for row in range(2, 15):  # the pin: white, with a red band on row 8
            self.assertColours(t, cells, row, 3, 8, None, RED if row == 8 else WHITE, "pin")
        for row in range(16, 20):
            self.assertColours(t, cells, row, 35, len(lines[row - 1].rstrip()), GREEN, BLACK,
                               "credits")
        self.assertPromptBox(t, 21, "PRESS RETURN TO START", BRIGHT_WHITE)

    def test_print_menu_and_an_unknown_team(self):
        t = self.start([self.ptsheet], cwd=self.league_folder())
        walk_to_print_menu(t)
        self.assertTitleBar(t, "PRINT MENU", 35)
        box = ["║      PINTALLY      ║", "║ CAPTAIN SHEET 1.1  ║", "╠" + "═" * 20 + "╣",
               "║ 1) PRINTER         ║", "║ 2) DISK DRIVE      ║", "║ 3) SCREEN          ║"]
        self.assertMenuBox(t, 3, 29, 20, 7, 30, 20, box)
        self.assertPromptBox(t, 21, "SELECT OUTPUT DEVICE", BRIGHT_WHITE)

        t.send_keys("+")
        t.wait_until(lambda _: t.cells()[7][29].bg == RED, "the bar on DISK DRIVE")
        self.assertMenuBox(t, 3, 29, 20, 8, 30, 20, box)
        t.send_keys("Enter")
        answer(t, "TEAM 1 NAME:", "NOBODY")
        t.wait_for("NO SUCH TEAM! - PRESS RETURN")
        self.assertPromptBox(t, 21, "NO SUCH TEAM! - PRESS RETURN", RED)
        self.assertMenuBox(t, 3, 29, 20, 8, 30, 20, box)  # the chosen device stays lit

        t.send_keys("Enter")
        t.wait_for("TEAM 1 NAME:")
        self.assertPromptBox(t, 21, "TEAM 1 NAME:", BRIGHT_WHITE)  # error colour is gone

    def test_launcher_menu(self):
        t = self.start([self.ptlaunch], cwd=self.league_folder())
        t.wait_for("PRESS RETURN TO START")
        self.assertPromptBox(t, 22, "PRESS RETURN TO START", BRIGHT_WHITE)
        t.send_keys("Enter")
        t.wait_for("PRESS 'ENTER' TO SELECT, 'ESC' TO EXIT")
        self.assertTitleBar(t, "MAIN MENU", 36)
        box = ["║     PINTALLY MASTER MENU       ║", "║           Version 1.0          ║",
               "╠" + "═" * 32 + "╣",
               "║ PINTALLY - Main program        ║", "║ PTSHEET  - Captain sheet maker ║",
               "║ PTYEARS  - Yearly stats maker  ║", "║ PTCONFIG - .CFG file editor    ║"]
        self.assertMenuBox(t, 3, 24, 32, 7, 26, 30, box)
        cells = t.cells()
        self.assertColours(t, cells, 23, 25, 55, BRIGHT_WHITE, BLACK, "help line")
        self.assertColours(t, cells, 24, 22, 59, BRIGHT_WHITE, BLACK, "help line")


if __name__ == "__main__":
    unittest.main()
