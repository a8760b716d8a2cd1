"""The programs on terminals other than the 80 x 25 colour one: too small
(a notice until the terminal is big enough, then the screen as before), 24
rows, the terminal types xterm-256color, screen, linux and vt100, and types
that cannot be used at all."""

import unittest

from e2e_support import E2ETestCase, walk_to_print_menu
from tmux_driver import RED, Terminal

NOTICE = "80 x 24"  # the notice asks for at least this size


class TerminalSize(E2ETestCase):

    def title_screen(self, **size):
        t = self.start([self.ptlaunch], cwd=self.league_folder(),
                       **size)
        t.wait_for("PRESS RETURN TO START")
        return t

    def test_a_small_terminal_shows_a_notice_until_it_is_resized(self):
        reference = self.title_screen().lines()

        t = self.start([self.ptlaunch], cwd=self.league_folder(), width=60, height=20)
        screen = t.wait_for(NOTICE)
        self.assertNotIn("PRESS RETURN TO START", screen)
        t.resize(80, 25)
        t.wait_gone(NOTICE)
        t.wait_until(lambda _: t.lines() == reference,
                     "the title screen as an 80 x 25 terminal shows it")

        t.send_keys("Enter")
        t.wait_for("PINTALLY MASTER MENU")
        menu = t.lines()
        t.resize(79, 25)  # one column short is too small
        t.wait_for(NOTICE)
        t.resize(80, 25)
        t.wait_gone(NOTICE)
        t.wait_until(lambda _: t.lines() == menu, "the menu redrawn as it was")
        self.assertEqual(t.cells()[6][25].bg, RED, "the bar is back on row 7")
        t.send_keys("+")  # and the menu goes on working
        t.wait_until(lambda _: t.cells()[7][25].bg == RED, "the bar moved to row 8")

    def test_keys_typed_under_the_notice_do_nothing(self):
        # The screen is hidden: keys would act blind on it.
        t = self.start([self.ptsheet], cwd=self.league_folder(), width=60, height=20)
        t.wait_for(NOTICE)
        t.send_keys("Enter")
        t.type_text("DEMO")
        t.send_keys("Enter")
        t.send_keys("Escape")
        t.resize(80, 25)
        t.wait_gone(NOTICE)
        screen = t.wait_for("PRESS RETURN TO START")
        self.assertNotIn("FILENAME", screen)
        t.send_keys("Enter")  # and keys count again
        t.wait_for("FILENAME:")

    def test_24_rows_are_enough(self):
        reference = self.title_screen().lines()
        t = self.title_screen(height=24)
        self.assertNotIn(NOTICE, t.screen())
        self.assertEqual(t.lines(), reference[:24], "rows 1-24 as on a 25-row terminal")
        t.send_keys("Enter")
        t.wait_for("PRESS 'ENTER' TO SELECT, 'ESC' TO EXIT")  # the menu's help on row 24


class TerminalTypes(E2ETestCase):

    def test_title_and_menu_readable_with_a_visible_highlight(self):
        for term in ("xterm-256color", "screen", "linux", "vt100"):
            with self.subTest(TERM=term):
                t = self.start([self.ptlaunch], cwd=self.league_folder(), term=term)
                t.wait_for("PRESS RETURN TO START")
                lines = t.lines()
                for row, column, text in [(8, 35, "P t L a u n c h"), (14, 36, "Version 1.0"),
                                          (22, 29, "╔═══════════════════════╗"),
                                          (23, 29, "║ PRESS RETURN TO START ║")]:
                    if lines[row - 1][column - 1:column - 1 + len(text)] != text:
                        t.fail(f"row {row} does not read {text!r} from column {column}")
                t.send_keys("Enter")
                t.wait_for("PTCONFIG - .CFG file editor")
                self.assertBarOn(t, 7, term)
                t.send_keys("+")
                t.wait_until(lambda _: self.bar_rows(t) == [8], "the bar on row 8")
                self.assertBarOn(t, 8, term)
                screen = t.screen()
                if "$<" in screen:
                    t.fail("terminfo padding was written as text", screen)
                t.send_keys("Escape")
                self.assertEqual(t.wait_exit(), 0)
                before, after = t.stty_records()
                self.assertEqual(after, before, "terminal settings changed")
                t.close()

    def test_box_lines_show_on_eight_colours(self):
        # The colour as sent, not as bold lifts it: many eight-colour
        # terminals show bold black as black.
        box = set("═║╔╗╚╝╠╣╦╩╬─│┌┐└┘├┤┬┴┼")
        for program, walk, prompt in [(self.ptlaunch, None, "PRESS RETURN TO START"),
                                      (self.ptsheet, walk_to_print_menu,
                                       "SELECT OUTPUT DEVICE")]:
            with self.subTest(prompt=prompt):
                t = self.start([program], cwd=self.league_folder(), term="xterm")
                if walk:
                    walk(t)
                t.wait_for(prompt)
                cells = [(r + 1, c + 1, cell) for r, row in enumerate(t.cells())
                         for c, cell in enumerate(row) if cell.char in box]
                self.assertGreater(len(cells), 40, "the screen has its boxes")
                hidden = [(r, c, cell) for r, c, cell in cells if cell.fg == cell.bg]
                if hidden:
                    t.fail(f"{len(hidden)} box characters in their background's colour, "
                           f"the first {hidden[:3]}")
                t.close()

    def test_a_terminal_type_that_cannot_be_used(self):
        for term in ("nosuchterm", "dumb"):  # unknown; no cursor addressing
            with self.subTest(TERM=term):
                t = self.start([self.ptsheet], cwd=self.league_folder(), term=term, marker=True)
                self.assertEqual(t.wait_exit(), 1)
                screen = t.wait_for(Terminal.END_MARKER)
                self.assertIn("ptsheet: ", screen)
                self.assertIn(f"'{term}'", screen, "the message names the terminal type")
                before, after = t.stty_records()
                self.assertEqual(after, before, "terminal settings changed")
                t.close()

    def test_the_last_words_stand_at_the_top_without_an_alternate_screen(self):
        for term in ("linux", "vt100"):
            with self.subTest(TERM=term):
                t = self.start([self.ptlaunch], cwd=self.league_folder(), term=term)
                t.wait_for("PRESS RETURN TO START")
                t.send_keys("Enter")
                t.wait_for("PTCONFIG - .CFG file editor")
                t.send_keys("Escape")
                self.assertEqual(t.wait_exit(), 0)
                lines = [line.rstrip() for line in t.lines()]
                self.assertEqual(lines[0], "PTLAUNCH ENDED - BACK TO THE SYSTEM")
                self.assertEqual(lines[1:], [""] * 24, "the rest of the screen is clear")
                self.assertEqual(t.display("#{cursor_y}"), "1", "the cursor on the row after")
                t.close()

    def test_an_unset_terminal_type_is_named_so(self):
        for command in (["env", "-u", "TERM", self.ptsheet], ["env", "TERM=", self.ptlaunch]):
            with self.subTest(command=command[1:3]):
                t = self.start(command, cwd=self.league_folder(), marker=True)
                self.assertEqual(t.wait_exit(), 1)
                screen = t.wait_for(Terminal.END_MARKER)
                self.assertIn("TERM is unset", screen)
                self.assertNotIn("''", screen)
                t.close()

    @staticmethod
    def bar_rows(t):
        """Menu rows 7-10 whose bar cells (columns 26-55) all look alike and differ
        from every cell of the other menu rows."""
        cells = t.cells()
        look = lambda c: (c.colours(), c.video())  # noqa: E731
        rows = {}
        for row in range(7, 11):
            looks = {look(c) for c in cells[row - 1][25:55]}
            rows[row] = looks.pop() if len(looks) == 1 else None
        return [r for r, lk in rows.items()
                if lk is not None and all(lk != rows[o] for o in rows if o != r)]

    def assertBarOn(self, t, row, term):
        if self.bar_rows(t) != [row]:
            t.fail(f"with TERM={term} the highlight bar is not told apart on row {row}")
        cell = t.cells()[row - 1][30]
        if term == "vt100":
            self.assertIn("reverse", cell.video(), "the bar stands out in reverse video")
        else:
            self.assertEqual(cell.colours(), (15, RED), "the bar is bright white on red")


if __name__ == "__main__":
    unittest.main()
