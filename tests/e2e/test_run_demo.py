"""scripts/run-demo.sh on a folder a user has worked in: the demo league's
files are copied only where the folder holds no file of that name (in any
case), nothing the user made or the programs wrote there is deleted or
replaced, and the launcher starts in that folder, where its ptsheet loads the
league and writes its sheets. The script runs twice, each time on the
programs already built (--programs), so no build tree is touched, and its
launcher is ended with ESC.

Needs PT_RUN_DEMO (the script), set by CTest, besides the variables of
e2e_support.
"""

import os
import unittest

from e2e_support import E2ETestCase, answer, answer_match, required_path, walk_to_print_menu


def snapshot(folder):
    """Every file of folder by name, with its bytes."""
    files = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return files


class RunDemo(E2ETestCase):

    def setUp(self):
        super().setUp()
        self.script = required_path("PT_RUN_DEMO")
        self.programs = self.bin_folder()

    def demo_file(self, name):
        with open(os.path.join(self.demo_dir, name), "rb") as f:
            return f.read()

    def run_demo(self, folder, in_launcher=None):
        """The script on folder, from the launcher's title screen to ESC at its
        menu; in_launcher(terminal) runs at the menu before the ESC."""
        t = self.start(["bash", self.script, "--programs", self.programs, folder], cwd=self.work)
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        t.wait_for("PRESS 'ENTER' TO SELECT, 'ESC' TO EXIT")
        if in_launcher:
            in_launcher(t)
            t.wait_for("PINTALLY MASTER MENU")
        t.send_keys("Escape")
        self.assertEqual(t.wait_exit(), 0, t.describe())

    def write_sheet_with_ptsheet(self, t):
        """PTSHEET from the menu: the DEMO league of the folder, PIN PALS' sheet to WEEK2.CAP."""
        t.send_keys("+")
        t.send_keys("Enter")
        answer(t, "RUN PTSHEET (Y/N):", "Y")
        t.wait_for("(Captain Sheet Maker)")
        walk_to_print_menu(t, "DEMO")
        t.send_keys("2")
        answer_match(t, "PIN PALS", "1")
        answer(t, "SHEET NAME:", "WEEK2")
        t.wait_for("EXIT PROGRAM")
        t.send_keys("3")
        answer(t, "ARE YOU SURE ? (Y/N):", "Y")

    def test_two_runs_keep_the_users_files_and_copy_only_what_is_missing(self):
        folder = os.path.join(self.work, "my league")
        os.mkdir(folder)
        league = self.demo_file("DEMO.LDA")
        title = b'"MOONPEBBLE LANES, TUESDAY NIGHT MIXED"'
        self.assertIn(title, league)
        users = {
            "MATCH1.CAP": b"\xc9\xcd\xbb an earlier night's sheets\r\n",
            "DEMO.LDA": league.replace(title, b'"OUR OWN LEAGUE"'),
            "week1.csv": b"team1,team2,lane\nPIN PALS,NIGHT OWLS,4\n",  # WEEK1.csv in small letters
        }
        for name, data in users.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)

        self.run_demo(folder, self.write_sheet_with_ptsheet)
        after_first = snapshot(folder)
        sheet = after_first.pop("WEEK2.CAP", None)
        self.assertIsNotNone(sheet, "ptsheet wrote its sheet in the league folder")
        self.assertIn(b"OUR OWN LEAGUE", sheet.split(b"\r\n")[0], "from the user's league file")
        # Of the demo's files, those the folder lacked: the second league whole.
        copied = {name: self.demo_file(name)
                  for name in ("DEMO.BDA", "SUNNY.LDA", "SUNNY.BDA", "SUNNY.toml", "SUNNY1.csv")}
        self.assertEqual(after_first, {**users, **copied})

        # The user changes the copied bowler file; the next run keeps that too.
        bowlers = os.path.join(folder, "DEMO.BDA")
        with open(bowlers, "ab") as f:
            f.write(b"NEWCOMER,NELL,F,PIN PALS,0,0,140,0,0,0,0\r\n")
        before_second = snapshot(folder)
        self.run_demo(folder)
        self.assertEqual(snapshot(folder), before_second)


if __name__ == "__main__":
    unittest.main()
