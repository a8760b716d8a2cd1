"""ptsheet printing on the private CUPS spooler (tests/printer/cups_sandbox.sh)
in a real terminal: the row above the prompt box counts the seconds of the
wait for the job at PRINTING, and the exit menu says on it where the job
went and its number. The boxes keep their words."""

import os
import sys

from e2e_support import E2ETestCase, answer, walk_to_print_menu

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "printer"))
from sandbox_client import sandbox_for  # noqa: E402

NOTE_ROW = 20  # the row above the prompt box


def centred(text):
    return " " * ((80 - len(text)) // 2) + text


class Printing(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.sandbox = sandbox_for(self)
        self.sandbox.command("add-queue", "LANES", "default")

    def print_a_match(self, folder=None, league="DEMO", match=("ALLEY CATS", "7", "PIN PALS"),
                      **env):
        env = dict(self.sandbox.env, PT_PRINTER_TIMEOUT="60", **env)
        t = self.start([self.ptsheet], cwd=folder or self.league_folder(), env=env)
        walk_to_print_menu(t, league)
        t.send_keys("1")
        for prompt, text in zip(("TEAM 1 NAME:", "LANE NUMBER:", "TEAM 2 NAME:"), match):
            answer(t, prompt, text)
        for prompt in ("ROUND AVERAGES (Y/N):", "SORT BY AVERAGE (Y/N):", "EJECT PAGE (Y/N):",
                       "'A' FOR ABORT, OTHER TO PRINT"):
            answer(t, prompt)
        return t

    def test_the_exit_menu_says_where_the_job_went_and_its_number(self):
        t = self.print_a_match()
        t.wait_for("EXIT PROGRAM")
        t.wait_for("PRINTED ON LANES (JOB 1)")
        self.assertRowEqual(t, NOTE_ROW, centred("PRINTED ON LANES (JOB 1)"))
        for words in ("1)    RESUME", "2)    RESTART", "3)     EXIT"):
            self.assertOnScreen(t, words)
        self.assertEqual(len(self.sandbox.printed()), 1)
        # Said once: the exit menu that comes again has the row blank.
        t.send_keys("Enter")
        t.wait_for("SELECT OUTPUT DEVICE")
        t.send_keys("1")
        t.wait_for("TEAM 1 NAME:")
        t.send_keys("Escape")
        t.wait_for("EXIT PROGRAM")
        self.assertRowEqual(t, NOTE_ROW, "")

    def test_a_match_too_long_for_one_page_is_said_beside_the_print(self):
        # Two teams of 17 with match pages: even in the smallest type the
        # two sheets need a page each, and the exit menu says so.
        folder = self.league_folder()
        bowlers = "".join(f"ROLLER{team}{b},PAT,F,{team},27,4113,150,201,540,12,0\r\n"
                          for team in "EF" for b in range(17))
        with open(os.path.join(folder, "SIZED.LDA"), "w", newline="") as f:
            f.write("SIZED LEAGUE,2,17\r\nE,,,,\r\nF,,,,\r\n")
        with open(os.path.join(folder, "SIZED.BDA"), "w", newline="") as f:
            f.write(bowlers)
        with open(os.path.join(folder, "SIZED.toml"), "w") as f:
            f.write('[sheets]\npages = "match"\n')
        # A printer that takes PDF, so that the sheets are set on pages.
        self.sandbox.command("add-pdf-printer", "PAGES")
        t = self.print_a_match(folder, "SIZED", ("E", "1", "F"), PRINTER="PAGES")
        # The driverless printer takes its time over a PDF on a busy machine.
        t.wait_for("EXIT PROGRAM", timeout=50)
        t.wait_for("PRINTED ON PAGES (JOB")
        self.assertOnScreen(t, "1 match does not fit on one page even in 7-point type")

    def test_the_wait_for_the_job_counts_its_seconds_until_esc(self):
        self.sandbox.command("hold", "LANES")
        t = self.print_a_match()
        t.wait_for("PRINTING ...")
        for seconds in (1, 2, 3):
            t.wait_for(f"WAITING FOR LANES {seconds} S - ESC STOPS")
        self.assertIn("WAITING FOR LANES", t.lines()[NOTE_ROW - 1])
        self.assertOnScreen(t, "PRINTING ...")
        t.send_keys("Escape")
        t.wait_for("DEVICE TIMEOUT - PRESS RETURN")
        self.assertNotIn("WAITING FOR", t.screen())
        self.assertEqual(self.sandbox.command("pending"), "")
