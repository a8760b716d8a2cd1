"""F1 holds sheet output on the screen, F2 lets it go on.

The screen run holds by itself at each full screen (test_screen_hold.py),
so this test writes a league of its own with one team of more bowlers than
several screens have rows. F1 at such a hold pauses the run there, with
nothing shown of its own (the hold's hint stays); typed with the RETURN that
lets a held run go on, F1 pauses it as it writes the next screen. Only F2
ends a pause.
"""

import time
import unittest

from e2e_support import E2ETestCase, start_marathon_screen_run, write_marathon_league

BOWLERS = 60
HINT = "PRESS RETURN TO CONTINUE"


def write_big_league(folder):
    write_marathon_league(folder, "BIG", "THE BIG LEAGUE", BOWLERS, 5)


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

    def assertPaused(self, t, screen, what, at_hold=False):
        if "EXIT PROGRAM" in screen:
            t.fail(f"{what}: the output ended before F1 held it: make the league bigger", screen)
        self.assertIn(", NUMBER", screen, "the pause should hold the sheet on the screen")
        if at_hold is None:  # the pause may come at the hold the run reached meanwhile
            at_hold = HINT in screen
        if at_hold:
            self.assertEqual(screen.rstrip("\n").split("\n")[-1].rstrip(), HINT,
                             "the hold's hint stays on the last row")
        else:
            self.assertNotIn(HINT, screen, "a pause shows nothing")

    def test_f1_holds_the_screen_output_and_f2_lets_it_go_on(self):
        league = self.league_folder()
        write_big_league(league)
        t = self.start([self.ptsheet], cwd=league)
        start_marathon_screen_run(t, "BIG")

        held = t.wait_for(HINT)  # bowler rows fill the screen, the run holds
        t.send_keys("F1")
        paused = self.wait_still(t, 0.5)
        self.assertEqual(paused, held, "F1 at a hold changes nothing on the screen")
        self.assertPaused(t, paused, "F1 at a hold", at_hold=True)
        self.assertStill(t, paused, 1.0, "paused by F1")

        t.send_keys("F1")  # a second F1 does not end the pause
        self.assertStill(t, paused, 0.5, "F1 pressed again while paused")

        t.send_keys("F2")
        t.wait_until(lambda s: s != paused and HINT in s, "the output to go on after F2")
        # F1 works again after a pause, also while the lines of a screen are
        # written: typed with the RETURN that lets the hold go.
        t.send_keys("Enter", "F1")
        paused_again = self.wait_still(t, 0.5)
        self.assertPaused(t, paused_again, "F1 after RETURN", at_hold=None)
        self.assertNotEqual(paused_again, paused)
        self.assertStill(t, paused_again, 0.5, "paused by the second F1")

        t.send_keys("F2")
        # The rest of the run, one RETURN a hold.
        last = paused_again
        deadline = time.monotonic() + 60
        while "EXIT PROGRAM" not in last:
            if time.monotonic() > deadline:
                t.fail("the run did not come to its end", last)
            last = t.wait_until(lambda s: (HINT in s and s != last) or "EXIT PROGRAM" in s,
                                "the next hold or the end of the run")
            if "EXIT PROGRAM" not in last:
                t.send_keys("Enter")


if __name__ == "__main__":
    unittest.main()
