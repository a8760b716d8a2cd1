"""A league that does not load: the screen's message, then, once the screen
is put back, one line on the terminal naming the file and record that failed;
and `ptsheet --check-league` on the real files."""

import os
import subprocess
import tempfile
import unittest

from e2e_support import E2ETestCase


class LeagueCheck(E2ETestCase):

    def broken_folder(self):
        """The demo league with its last bowler record cut short."""
        folder = self.league_folder()
        path = os.path.join(folder, "DEMO.BDA")
        with open(path, "rb") as f:
            records = f.read().split(b"\r\n")
        records[39] = b",".join(records[39].split(b",")[:6])
        with open(path, "wb") as f:
            f.write(b"\r\n".join(records))
        return folder

    def test_a_failed_load_names_its_record_after_the_screen(self):
        t = self.start([self.ptsheet], cwd=self.broken_folder(), marker=True)
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        t.wait_for("FILENAME:")
        t.type_text("DEMO")
        t.send_keys("Enter")
        t.wait_for("ERROR 62")
        t.send_keys("Enter")
        screen = t.wait_for(t.END_MARKER)
        note = ("ptsheet: DEMO.BDA ends in bowler record 40, before its 7th item (average) "
                "(code 62). To list every problem of the league: ptsheet --check-league DEMO")
        # The terminal wraps the line at 80 columns: compare the words.
        if "".join(note.split()) not in "".join(screen.split()):
            t.fail("the note on the failed load is missing", screen)

    def test_the_check_of_the_files_as_they_are(self):
        cases = [("the demo league", self.league_folder(), "DEMO", 1,
                  ["DEMO.BDA:18: warning: bowler record 18 (\"DRIFTWOOD, NEVILLE\"): the team "
                   "\"BUMPER KIDS\" is not a team of the league"]),
                 ("a record cut short", self.broken_folder(), "demo", 2,
                  ["DEMO.BDA:40: error: bowler record 40 has 6 items; a bowler record has 11",
                   "DEMO.BDA:40: error: the league cannot be loaded: DEMO.BDA ends in bowler "
                   "record 40, before its 7th item (average) (code 62)"])]
        for what, folder, name, status, lines in cases:
            with self.subTest(what):
                run = subprocess.run([self.ptsheet, "--check-league", name], cwd=folder,
                                     capture_output=True, text=True, timeout=30)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                for line in lines:
                    self.assertTrue(any(l.startswith(line) for l in run.stdout.splitlines()),
                                    f"{line!r} not in:\n{run.stdout}")

    def test_a_league_an_editor_saved_in_utf8(self):
        """The files as a Linux editor saves them (UTF-8, LF): the sheets hold
        the letters, the check says how the files are read, and a letter CP437
        lacks stops the run with its place and what to write instead."""
        folder = tempfile.mkdtemp(prefix="sunny-", dir=self.work)
        bowlers = ("COTÉ,ÉLISE,F,LES QUILLES,30,4506,150.2,190,520,40,0\n"
                   ",,,,,,,,,,\n")

        def write(surname):
            with open(os.path.join(folder, "SUNNY.LDA"), "w", encoding="utf-8") as f:
                f.write("LIGUE DU SOLEIL,1,2\nLES QUILLES,,,,\n")
            with open(os.path.join(folder, "SUNNY.BDA"), "w", encoding="utf-8") as f:
                f.write(surname + bowlers[bowlers.index(","):])

        def ptsheet(*args):
            return subprocess.run([self.ptsheet, *args], cwd=folder, capture_output=True,
                                  timeout=30)

        write("COTÉ")
        for name in ("u.txt", "U.CAP"):
            run = ptsheet("--league", "SUNNY", "--match", "LES QUILLES,,1", "--output", name)
            self.assertEqual(run.returncode, 0, run.stderr)
        with open(os.path.join(folder, "u.txt"), encoding="utf-8") as f:
            text = f.read()
        self.assertIn("COTÉ, ÉLISE", text)
        self.assertNotIn("├", text)  # the UTF-8 bytes shown as CP437 box lines
        with open(os.path.join(folder, "U.CAP"), "rb") as f:
            self.assertIn(b"COT\x90, \x90LISE", f.read())
        check = ptsheet("--check-league", "SUNNY")
        self.assertEqual(check.returncode, 0, check.stdout)
        self.assertTrue(check.stdout.decode().endswith(
            "SUNNY: no problems found; SUNNY.LDA is read as CP437, SUNNY.BDA as UTF-8\n"),
            check.stdout.decode())

        write("CÔTÉ")
        run = ptsheet("--league", "SUNNY", "--match", "LES QUILLES,,1", "--output", "v.txt")
        self.assertEqual(run.returncode, 1)
        self.assertEqual(
            run.stderr.decode(),
            "ptsheet: SUNNY.BDA line 1, bowler record 1 (surname): Ô (U+00D4) is not in "
            "code page 437, which the league is read in: write O or ô instead (code 5). "
            "To list every problem of the league: ptsheet --check-league SUNNY\n")
        self.assertFalse(os.path.exists(os.path.join(folder, "v.txt")))

    def test_a_report_that_cannot_be_written_is_an_error(self):
        """A check whose report is lost ends as an error, not as the league's status."""
        folder = self.league_folder()
        for what, redirect in [("a full disk", "> /dev/full"), ("standard output closed", ">&-")]:
            with self.subTest(what):
                run = subprocess.run(f'"{self.ptsheet}" --check-league DEMO {redirect}',
                                     shell=True, cwd=folder, capture_output=False,
                                     stderr=subprocess.PIPE, text=True, timeout=30)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertIn("the report of the check cannot be written", run.stderr)


if __name__ == "__main__":
    unittest.main()
