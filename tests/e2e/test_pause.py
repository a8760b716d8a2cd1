"""F1 holds sheet output on the screen, F2 lets it go on.

The demo league's sheets scroll past in a blink, so this test writes a big
league of its own: one team of so many bowlers that its sheet takes a second
or more to scroll past, and F1 lands well inside it.
"""

import os
import time
import unittest

from e2e_support import E2ETestCase, answer, walk_to_print_menu

BOWLERS = 1000000


def write_big_league(folder):
    with open(os.path.join(folder, "BIG.LDA"), "w", newline="") as f:
        f.write(f'"THE BIG LEAGUE",1,{BOWLERS}\r\nMARATHON,1,0,0,0\r\n')
    with open(os.path.join(folder, "BIG.BDA"), "w", newline="") as f:
        for i in range(BOWLERS):
            f.write(f"BOWLER{i:05d},NUMBER{i:05d},M,MARATHON,36,0,"
                    f"{100 + (i * 37) % 90}.{i % 10},0,0,0,0\r\n")


class PauseAndContinue(E2ETestCase):

    def wait_still(self, t, seconds):
        """Waits until the screen has not changed for seconds; returns it."""
        deadline = time.monotonic() + 15
        last, since = t.screen(), time.monotonic()
        while time.monotonic() - since < seconds:
            if time.monotonic() > deadline:
                t.fail(f"the screen did not stand still for {seconds} s")
            time.sleep(0.05)
            now = t.screen()
            if now != last:
                last, since = now, time.monotonic()
        return last

    def assertStill(self, t, screen, seconds, what):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            time.sleep(0.1)
            now = t.screen()
            if now != screen:
                t.fail(f"{what}: the screen moved on; it showed before:\n{screen}", now)

    def test_f1_holds_the_screen_output_and_f2_lets_it_go_on(self):
        league = self.league_folder()
        write_big_league(league)
        t = self.start([self.ptsheet], cwd=league)
        walk_to_print_menu(t, "BIG")
        t.send_keys("3")
        answer(t, "TEAM 1 NAME:", "MARATHON")
        answer(t, "LANE NUMBER:", "1")
        answer(t, "TEAM 2 NAME:")
        answer(t, "ROUND AVERAGES (Y/N):")
        answer(t, "SORT BY AVERAGE (Y/N):")
        answer(t, "'A' FOR ABORT, OTHER TO PRINT")

        t.wait_for(", NUMBER")  # bowler rows are scrolling past
        t.send_keys("F1")
        paused = self.wait_still(t, 0.5)
        if "EXIT PROGRAM" in paused:
            t.fail("the output ended before F1 held it: make the league bigger", paused)
        self.assertIn(", NUMBER", paused, "the pause should hold the sheet on the screen")
        self.assertStill(t, paused, 1.0, "paused by F1")

        t.send_keys("F1")  # a second F1 does not end the pause
        self.assertStill(t, paused, 0.5, "F1 pressed again while paused")

        t.send_keys("F2")
        t.wait_until(lambda s: s != paused, "the output to go on after F2")
        t.send_keys("F1")  # F1 works again after a pause
        paused_again = self.wait_still(t, 0.5)
        if "EXIT PROGRAM" in paused_again:
            t.fail("the output ended before the second F1 held it", paused_again)
        self.assertNotEqual(paused_again, paused)
        self.assertStill(t, paused_again, 0.5, "paused by the second F1")

        t.send_keys("F2")
        t.wait_for("EXIT PROGRAM", timeout=120)


if __name__ == "__main__":
    unittest.main()
