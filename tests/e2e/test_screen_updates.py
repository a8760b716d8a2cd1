"""Screen updates after the terminal was out of the programs' hands: a resize
too small and back, a stop (Ctrl-Z) and fg, a program the launcher runs. In
each case the launcher's menu, before and after the next bar move, shows on
the pane exactly as a run without the interruption shows it, text and
colours alike."""

import os
import stat
import unittest

from e2e_support import E2ETestCase
from tmux_driver import RED

MENU = "PINTALLY MASTER MENU"
NOTICE = "Please enlarge the terminal to at least 80 x 24"


def look(cell):
    """(character, colours as seen, video); a blank's foreground does not show."""
    fg, bg = cell.colours()
    if cell.char == " " and not {"reverse", "underline"} & set(cell.video()):
        fg = None
    return cell.char, (fg, bg), cell.video()


def looks(t):
    """Every cell of the pane as it looks."""
    return [[look(c) for c in row] for row in t.cells()]


def alike(seen, expected):
    """Two looks of a cell alike. capture-pane leaves out the blanks a terminal
    erased at the end of a line, colours and all: they come back in the
    default colours, which the programs never use, and match any blank."""
    if seen == expected:
        return True
    erased = lambda cell: cell[0] == " " and cell[1] == (None, None)  # noqa: E731
    return seen[0] == expected[0] == " " and (erased(seen) or erased(expected))


def differences(seen, expected):
    """(row, column, seen, expected) of the cells that are not alike, 1-based."""
    return [(r + 1, c + 1, seen[r][c], expected[r][c]) for r in range(len(expected))
            for c in range(len(expected[r])) if not alike(seen[r][c], expected[r][c])]


class ScreenUpdates(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.reference = self.menu_with_bar_on_each_row()

    def menu_with_bar_on_each_row(self):
        """The launcher's menu as an uninterrupted run shows it, by the bar's row."""
        t = self.start([self.ptlaunch], cwd=self.league_folder())
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        t.wait_for(MENU)
        screens = {}
        for row in range(7, 11):
            if row > 7:
                t.send_keys("+")
            t.wait_until(lambda _: t.cells()[row - 1][30].bg == RED, f"the bar on row {row}")
            screens[row] = looks(t)
        t.close()
        return screens

    def assertMenuShown(self, t, bar_row, after):
        """Waits for the pane to show the menu with the bar on bar_row."""
        expected = self.reference[bar_row]
        try:
            t.wait_until(lambda _: not differences(looks(t), expected),
                         f"the menu, bar on row {bar_row}", timeout=3)
        except AssertionError as e:
            wrong = differences(looks(t), expected)
            raise AssertionError(f"after {after}: {len(wrong)} cells differ, the first "
                                 f"(row, column, seen, expected): {wrong[:5]}\n{e}") from None

    def move_bar(self, t, keys, bar_row, after):
        for key in keys:
            t.type_text(key)
        self.assertMenuShown(t, bar_row, after)

    def launcher_at_menu(self, command=None, **options):
        t = self.start(command or [self.ptlaunch], cwd=self.league_folder(), **options)
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        self.assertMenuShown(t, 7, "the start")
        self.move_bar(t, "++", 9, "two bar moves")
        return t

    def test_a_resize_too_small_and_back(self):
        t = self.launcher_at_menu()
        t.resize(60, 20)
        t.wait_for(NOTICE)
        lines = [line.rstrip() for line in t.lines()]
        self.assertEqual(lines, [NOTICE + ";", "it has 60 x 20"] + [""] * 18,
                         "the notice alone on the screen")
        t.resize(80, 25)
        self.assertMenuShown(t, 9, "the resize back")
        self.move_bar(t, "-", 8, "a bar move after the resize")
        self.move_bar(t, "++", 10, "two more bar moves")

    def test_a_stop_and_fg(self):
        # An interactive shell with job control: Ctrl-Z stops the launcher and
        # gives the terminal to the shell, fg gives it back.
        shell = ["bash", "--norc", "--noprofile", "-i"]
        t = self.start(shell, cwd=self.league_folder(), env={"PS1": "$ "})
        t.wait_for("$")
        t.type_text(self.ptlaunch)
        t.send_keys("Enter")
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        self.assertMenuShown(t, 7, "the start")
        self.move_bar(t, "++", 9, "two bar moves")
        t.send_keys("C-z")
        t.wait_for("Stopped")
        t.type_text("fg")
        t.send_keys("Enter")
        self.assertMenuShown(t, 9, "fg")
        self.move_bar(t, "-", 8, "a bar move after fg")
        self.move_bar(t, "++", 10, "two more bar moves")

    def test_a_program_run_from_the_menu(self):
        # The stand-in writes over the whole screen in its own colours.
        folder = os.path.join(self.work, "path-bin")
        os.makedirs(folder)
        script = os.path.join(folder, "ptconfig")
        with open(script, "w") as out:
            out.write("#!/bin/sh\nprintf '\\033[1;33;45m\\033[2J\\033[12;30HSTAND-IN\\n'\n")
        os.chmod(script, stat.S_IRWXU)
        t = self.launcher_at_menu([os.path.join(self.bin_folder(), "ptlaunch")],
                                  env={"PATH": folder})
        self.move_bar(t, "+", 10, "the bar on PTCONFIG")
        t.send_keys("Enter")
        t.wait_for("RUN PTCONFIG (Y/N): ")
        t.type_text("Y")
        t.send_keys("Enter")
        self.assertMenuShown(t, 7, "the program's run")  # the menu starts over
        self.move_bar(t, "+", 8, "a bar move after the run")
        self.move_bar(t, "++", 10, "two more bar moves")


if __name__ == "__main__":
    unittest.main()
