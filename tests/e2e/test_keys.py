"""The keys an operator reaches for first, in a real terminal: the Up and Down
arrows move the highlight bar of every menu as "-" and "+" do, in whichever
form the terminal sends them, and answers typed in small letters are taken
as capitals (league name, team names, yes/no questions of both programs).
The numeric keypad types its digits, "+", "-" and ENTER in the fields and
menus of both programs, whether curses put it in application mode (its keys
then come as ESC O and a letter, some of them bound by the terminal type as
the keypad's corners) or the terminal type leaves it in numeric mode."""

import os
import time
import unittest

import sheet_oracle
from e2e_support import E2ETestCase
from test_typical_run import highlighted_rows

HINT = "PRESS RETURN TO CONTINUE"
LINES_PER_SCREEN = 23

# (what, the Down key, the Up key): tmux's own arrow keys (the cursor-key mode
# the program set decides their bytes), and both byte forms typed raw.
# (TERM, what it does with the keypad): xterm's description binds the corners
# and names the other keys, tmux's names none, the console's leaves numeric mode.
KEYPAD_TERMS = [
    ("xterm-256color", "application mode, corners bound"),
    ("tmux-256color", "application mode, nothing bound"),
    ("linux", "numeric mode"),
]

ARROWS = [
    ("tmux arrow keys", ("Down",), ("Up",)),
    ("application mode ESC O B / ESC O A", "\x1bOB", "\x1bOA"),
    ("normal mode ESC [ B / ESC [ A", "\x1b[B", "\x1b[A"),
]


def press(t, key, times=1):
    """A key of ARROWS: a tuple of tmux key names, or bytes typed as they are."""
    for _ in range(times):
        if isinstance(key, tuple):
            t.send_keys(*key)
        else:
            t.type_text(key)


class Keys(E2ETestCase):

    def wait_for_bar(self, t, row, first_column, last_column):
        t.wait_until(lambda _: highlighted_rows(t, first_column, last_column) == [row],
                     f"the highlight bar on row {row} alone")

    def answer_in_small_letters(self, t, prompt, typed):
        """Types typed at prompt, sees it echoed in capitals, presses RETURN."""
        t.wait_for(prompt)
        t.type_text(typed)
        t.wait_for(prompt + typed.upper())
        t.send_keys("Enter")

    def test_sheet_maker_by_arrows_and_small_letters(self):
        league = self.league_folder()
        t = self.start([self.ptsheet], cwd=league)
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        self.answer_in_small_letters(t, "FILENAME:", "demo")
        t.wait_for("SELECT OUTPUT DEVICE")

        down, up = ("Down",), ("Up",)
        self.wait_for_bar(t, 7, 30, 49)
        press(t, up)  # already on the first item: stays
        press(t, down)
        self.wait_for_bar(t, 8, 30, 49)
        press(t, down, 2)  # the second stops at the last item, no wrap
        self.wait_for_bar(t, 9, 30, 49)
        press(t, up)
        self.wait_for_bar(t, 8, 30, 49)
        press(t, down)
        self.wait_for_bar(t, 9, 30, 49)
        self.assertIn("3) SCREEN", t.lines()[8])
        t.send_keys("Enter")

        self.answer_in_small_letters(t, "TEAM 1 NAME:", "pin pals")
        self.answer_in_small_letters(t, "LANE NUMBER:", "7")
        self.answer_in_small_letters(t, "TEAM 2 NAME:", "split decision")
        self.answer_in_small_letters(t, "ROUND AVERAGES (Y/N):", "y")
        self.answer_in_small_letters(t, "SORT BY AVERAGE (Y/N):", "n")
        t.wait_for("'A' FOR ABORT, OTHER TO PRINT")
        t.send_keys("Enter")

        # The screen run, hold by hold, is the run of the two teams in capitals
        # with the averages rounded and the bowlers in file order.
        run = sheet_oracle.match_sheets(sheet_oracle.League.load(league, "DEMO"),
                                        ["PIN PALS", "SPLIT DECISION"], "7", "Y", "N")
        expected = [line.rstrip() for line in run.decode("cp437").split("\r\n")[:-1]]
        holds = -(-len(expected) // LINES_PER_SCREEN)
        last = None
        for n in range(holds):
            last = t.wait_until(lambda s: HINT in s and s != last, f"hold {n + 1}")
            top = n * LINES_PER_SCREEN if n + 1 < holds else len(expected) - LINES_PER_SCREEN
            shown = [line.rstrip() for line in t.lines()[:LINES_PER_SCREEN]]
            self.assertEqual(shown, expected[top:top + LINES_PER_SCREEN], f"hold {n + 1}")
            t.send_keys("Enter")

        t.wait_for("EXIT PROGRAM")
        self.wait_for_bar(t, 7, 30, 49)
        press(t, down, 2)
        self.wait_for_bar(t, 9, 30, 49)
        t.send_keys("Enter")
        self.answer_in_small_letters(t, "ARE YOU SURE ? (Y/N):", "y")
        self.assertEqual(t.wait_exit(), 0)

    def test_strings_and_alt_keys_at_a_prompt(self):
        """APC, PM and SOS strings are dropped whole, with whatever they hold;
        an Alt key whose ESC opens a string (Alt+Shift+X is ESC X) is dropped
        alone, and what is typed after it counts."""
        cases = [("an APC", "\x1b_Gi=1;DEMO\x1b\\", 0),
                 ("a PM", "\x1b^1 2 3\x1b\\", 0),
                 ("an SOS ended by BEL", "\x1bXSPARE\r\x07", 0),
                 ("Alt+Shift+X", "\x1bX", 0.3),
                 ("Alt+_", "\x1b_", 0.3),
                 ("Alt+^", "\x1b^", 0.3),
                 ("Alt+Shift+P", "\x1bP", 0.3)]
        t = self.start([self.ptsheet], cwd=self.league_folder())
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        t.wait_for("FILENAME:")
        for what, sequence, pause in cases:
            with self.subTest(what):
                t.type_text(sequence)
                time.sleep(pause)  # an operator's next key comes later
                t.type_text("DEMO")
                t.wait_for("FILENAME:DEMO ")
                t.send_keys(*["BSpace"] * 4)
                t.wait_gone("FILENAME:D")
        t.type_text("DEMO")
        t.send_keys("Enter")
        t.wait_for("SELECT OUTPUT DEVICE")

    def walk_launcher_menu(self, t, down, up, enter):
        """The launcher's menu by the keys given (as press takes them), down to
        PTYEARS, which is not there, and out by ESC."""
        t.wait_for("PRESS RETURN TO START")
        press(t, enter)
        t.wait_for("PRESS 'ENTER' TO SELECT, 'ESC' TO EXIT")
        self.wait_for_bar(t, 7, 26, 55)
        press(t, up)  # nothing above the first program
        press(t, down)
        self.wait_for_bar(t, 8, 26, 55)
        press(t, down, 3)  # the third stops at PTCONFIG, no wrap
        self.wait_for_bar(t, 10, 26, 55)
        press(t, up)
        self.wait_for_bar(t, 9, 26, 55)
        self.assertOnScreen(t, "USE   +/-   KEYS TO MOVE CURSOR")
        press(t, enter)
        # A small y is a yes: the launcher looks for the program.
        self.answer_in_small_letters(t, "RUN PTYEARS (Y/N): ", "y")
        t.wait_for("UNABLE TO FIND PTYEARS.EXE - PRESS RETURN")
        press(t, enter)
        t.wait_for("PINTALLY MASTER MENU")
        t.send_keys("Escape")
        self.assertEqual(t.wait_exit(), 0)
        t.close()

    def test_launcher_menu_by_each_form_of_the_arrows(self):
        for what, down, up in ARROWS:
            with self.subTest(what):
                t = self.start([self.ptlaunch], cwd=self.league_folder())
                self.walk_launcher_menu(t, down, up, ("Enter",))

    def test_sheet_maker_on_the_keypad(self):
        for term, what in KEYPAD_TERMS:
            with self.subTest(term=term, mode=what):
                t = self.start([self.ptsheet], cwd=self.league_folder(), term=term)
                t.wait_for("PRESS RETURN TO START")
                t.send_keys("KPEnter")
                self.answer_in_small_letters(t, "FILENAME:", "demo")
                t.wait_for("SELECT OUTPUT DEVICE")
                self.wait_for_bar(t, 7, 30, 49)
                t.send_keys("KP+", "KP+")
                self.wait_for_bar(t, 9, 30, 49)
                t.send_keys("KP-")
                self.wait_for_bar(t, 8, 30, 49)
                t.send_keys("KP+")
                self.wait_for_bar(t, 9, 30, 49)
                t.send_keys("KPEnter")
                self.answer_in_small_letters(t, "TEAM 1 NAME:", "pin pals")
                # Every digit in the lane field, two at a time, then taken back.
                t.wait_for("LANE NUMBER:")
                for pair in ("79", "13", "58", "20", "46"):
                    t.send_keys(*(f"KP{digit}" for digit in pair))
                    t.wait_for("LANE NUMBER:" + pair)
                    t.send_keys("BSpace", "BSpace")
                    t.wait_gone("LANE NUMBER:" + pair)
                # The field's rules hold for the keypad as for the main keys:
                # the point is no digit, a third digit does not fit.
                t.send_keys("KP1", "KP.", "KP2", "KP3")
                t.wait_for("LANE NUMBER:12")
                self.assertNotIn("LANE NUMBER:123", t.screen())
                self.assertNotIn(".", t.lines()[22])
                t.send_keys("KPEnter")
                self.answer_in_small_letters(t, "TEAM 2 NAME:", "split decision")
                t.wait_for("ROUND AVERAGES (Y/N):")
                t.send_keys("KPEnter")
                t.wait_for("SORT BY AVERAGE (Y/N):")
                t.send_keys("KPEnter")
                t.wait_for("'A' FOR ABORT, OTHER TO PRINT")
                t.type_text("A")
                t.wait_for("EXIT PROGRAM")
                self.wait_for_bar(t, 7, 30, 49)
                t.send_keys("KP+", "KP+")
                self.wait_for_bar(t, 9, 30, 49)
                t.send_keys("KPEnter")
                self.answer_in_small_letters(t, "ARE YOU SURE ? (Y/N):", "y")
                self.assertEqual(t.wait_exit(), 0)
                t.close()

    def test_launcher_menu_on_the_keypad(self):
        for term, what in KEYPAD_TERMS:
            with self.subTest(term=term, mode=what):
                # PATH holds no program of the suite: PTYEARS is found nowhere.
                t = self.start([self.ptlaunch], cwd=self.league_folder(), term=term,
                               env={"PATH": os.path.join(self.work, "no-programs")})
                self.walk_launcher_menu(t, ("KP+",), ("KP-",), ("KPEnter",))

if __name__ == "__main__":
    unittest.main()
