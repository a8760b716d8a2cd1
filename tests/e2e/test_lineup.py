"""A league whose settings file gives a lineup and four games: the vacancy
and substitute rows and the team handicap on the interactive program's
sheets, on the screen and in the sheet file, and on the command line's, in
the sheet file and the PDF read back; the week from the command line."""

import os
import shutil
import subprocess
import unittest

from e2e_support import E2ETestCase, answer, answer_match, walk_to_print_menu

SETTINGS = ("[handicap]\npercent = 90\nbasis = 220\nmaximum = 60\n"
            "[lineup]\nbowlers = 7\nvacancy = 120\nsubstitutes = 1\n"
            "[sheets]\ngames = 4\n")
# PIN PALS' six bowlers get 60, 60, 60, 54, 44 and 33, the vacancy 60.
TEAM_HANDICAP = "║ TEAM HANDICAP             │       │ 371 │ 371 │ 371 │ 371 │      │  1484 ║"
VACANT = "║ VACANT                    │ 120   │     │     │     │     │   60 │       ║"
SUBSTITUTE = "║                           │       │     │     │     │     │      │       ║"


class Lineup(E2ETestCase):

    def folder(self):
        folder = self.league_folder()
        with open(os.path.join(folder, "DEMO.toml"), "w") as f:
            f.write(SETTINGS)
        return folder

    def sheet_lines(self, path):
        with open(path, "rb") as f:
            return f.read().decode("cp437").split("\r\n")

    def assertPinPalsSheet(self, lines):
        rows = [line.strip() for line in lines]
        self.assertIn(TEAM_HANDICAP, rows)
        vacant = rows.index(VACANT)
        self.assertEqual(rows[vacant + 2], SUBSTITUTE, "the substitute's row after the vacancy")
        self.assertTrue(rows[vacant - 2].startswith("║ GRUMBLETHORPE, FERGUS "),
                        "the vacancy after the highest average: " + rows[vacant - 2])
        for line in lines:
            self.assertLessEqual(len(line), 80, line)

    def test_the_print_menu_writes_the_lineup(self):
        folder = self.folder()
        t = self.start([self.ptsheet], cwd=folder)
        walk_to_print_menu(t, "DEMO")
        t.send_keys("2")
        answer_match(t, "PIN PALS", "7")
        answer(t, "SHEET NAME:", "LINEUP")
        t.wait_for("EXIT PROGRAM")
        t.send_keys("3")
        answer(t, "ARE YOU SURE ? (Y/N):", "Y")
        self.assertEqual(t.wait_exit(), 0)
        lines = self.sheet_lines(os.path.join(folder, "LINEUP.CAP"))
        self.assertEqual(lines[2], "    LANE: 7            HANDICAP: 90% OF 220, MAX 60"
                                   "             DATE: __________")
        self.assertPinPalsSheet(lines)

    def test_the_screen_shows_the_lineup(self):
        t = self.start([self.ptsheet], cwd=self.folder())
        walk_to_print_menu(t, "DEMO")
        t.send_keys("3")
        answer_match(t, "PIN PALS", "7")
        screen = t.wait_for("PRESS RETURN TO CONTINUE")
        self.assertOnScreen(t, VACANT, screen)
        self.assertOnScreen(t, SUBSTITUTE, screen)
        t.send_keys("Enter")
        screen = t.wait_for("TEAM HANDICAP")
        self.assertOnScreen(t, TEAM_HANDICAP, screen)

    def test_the_command_line_with_the_settings_file(self):
        folder = self.folder()
        for output in ("NIGHT.CAP", "NIGHT.pdf"):
            run = subprocess.run([self.ptsheet, "--league", "DEMO", "--match", "PIN PALS,,7",
                                  "--week", "4", "--output", output],
                                 cwd=folder, capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 0, run.stderr)
        lines = self.sheet_lines(os.path.join(folder, "NIGHT.CAP"))
        self.assertEqual(lines[2], "    LANE: 7            HANDICAP: 90% OF 220, MAX 60"
                                   "     WEEK 4  DATE: __________")
        self.assertPinPalsSheet(lines)
        if shutil.which("pdftotext") is None:
            self.skipTest("pdftotext is not installed")
        text = subprocess.run(["pdftotext", "-layout", os.path.join(folder, "NIGHT.pdf"), "-"],
                              capture_output=True, text=True, timeout=60).stdout
        for words in ("WEEK 4", "VACANT", "1484"):
            self.assertIn(words, text)

    def test_a_wrong_week_is_refused(self):
        run = subprocess.run([self.ptsheet, "--league", "DEMO", "--match", "PIN PALS,,7",
                              "--week", "100", "--output", "-"],
                             cwd=self.folder(), capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 2)
        self.assertIn("--week 100: give the night's week, a whole number of 1 to 99", run.stderr)


if __name__ == "__main__":
    unittest.main()
