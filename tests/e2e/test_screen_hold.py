"""The screen run holds at each full screen, so that the sheets can be read.

One team of more bowlers than a screen has rows: the run stops each time 23
new lines stand above the hint on row 24, and once more before the screen is
cleared for the exit menu. RETURN or F2 goes on; other keys do nothing. Seen
one hold after the other, the screens show every line of the run once, in
order, as the disk file has them.
"""

import time
import unittest

import sheet_oracle
from e2e_support import E2ETestCase, start_marathon_screen_run, write_marathon_league
from tmux_driver import BLACK, BRIGHT_WHITE

BOWLERS = 40
HINT = "PRESS RETURN TO CONTINUE"
LINES_PER_SCREEN = 23


def write_team_league(folder):
    write_marathon_league(folder, "TALL", "THE TALL LEAGUE", BOWLERS, 2)


class ScreenHold(E2ETestCase):

    def test_each_full_screen_waits_for_return_or_f2(self):
        league = self.league_folder()
        write_team_league(league)
        run = sheet_oracle.match_sheets(sheet_oracle.League.load(league, "TALL"),
                                        ["MARATHON"], "1")
        expected = [line.rstrip() for line in run.decode("cp437").split("\r\n")[:-1]]
        holds = -(-len(expected) // LINES_PER_SCREEN)
        self.assertGreater(holds, 2, "the team must fill the screen more than twice")

        t = self.start([self.ptsheet], cwd=league)
        start_marathon_screen_run(t, "TALL")

        last = None
        for n in range(holds):
            t.wait_until(lambda s: HINT in s and s != last, f"hold {n + 1}")
            lines = t.lines()
            if lines[23].rstrip() != HINT:
                t.fail(f"hold {n + 1}: row 24 is {lines[23].rstrip()!r}", "\n".join(lines))
            cells = t.cells()[23][:len(HINT)]
            self.assertEqual({c.colours() for c in cells}, {(BRIGHT_WHITE, BLACK)},
                             "the hint is bright white on black")
            top = n * LINES_PER_SCREEN if n + 1 < holds else len(expected) - LINES_PER_SCREEN
            shown = [line.rstrip() for line in lines[:LINES_PER_SCREEN]]
            self.assertEqual(shown, expected[top:top + LINES_PER_SCREEN], f"hold {n + 1}")

            # Held: nothing moves, and a key other than RETURN or F2 does not go on.
            screen = t.screen()
            t.send_keys("x")
            time.sleep(0.4)
            if t.screen() != screen:
                t.fail(f"hold {n + 1}: the screen moved on without RETURN or F2", screen)
            last = screen
            t.send_keys("Enter" if n % 2 == 0 else "F2")

        t.wait_for("EXIT PROGRAM")
        self.assertNotIn(HINT, t.screen())


if __name__ == "__main__":
    unittest.main()
