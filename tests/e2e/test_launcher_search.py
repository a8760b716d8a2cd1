"""Where the launcher looks for the suite's programs, in a real terminal: the
league folder, the folder that holds ptlaunch, then PATH. A program that is
in none of them is reported with the folders and, for the suite's programs
this package does not hold, what to do about it; one put on PATH runs."""

import os
import stat
import unittest

from e2e_support import E2ETestCase


class LauncherSearch(E2ETestCase):

    def path_folder(self, *programs):
        """A folder for PATH holding a script per program that notes its run."""
        folder = os.path.join(self.work, "path-bin")
        os.makedirs(folder, exist_ok=True)
        for name in programs:
            script = os.path.join(folder, name)
            with open(script, "w") as out:
                out.write(f"#!/bin/sh\necho {name} ran > \"$PWD/ran-{name}\"\n")
            os.chmod(script, stat.S_IRWXU)
        return folder

    def choose(self, t, downs, program):
        t.wait_for("PRESS 'ENTER' TO SELECT, 'ESC' TO EXIT")
        for _ in range(downs):
            t.type_text("+")
        t.send_keys("Enter")
        t.wait_for(f"RUN {program} (Y/N): ")
        t.type_text("Y")
        t.send_keys("Enter")

    def test_a_missing_program_names_the_folders_and_one_on_path_runs(self):
        league = self.league_folder()
        bin_folder = self.bin_folder()
        path = self.path_folder("ptconfig")
        t = self.start([os.path.join(bin_folder, "ptlaunch")], cwd=league, env={"PATH": path})
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")

        self.choose(t, 2, "PTYEARS")
        t.wait_for("UNABLE TO FIND PTYEARS.EXE - PRESS RETURN")
        # Rows 13 to 20, below the menu, end just above the message's box;
        # the folders take as many rows as they need.
        rows = [line.strip() for line in t.lines()[12:21] if line.strip()]
        self.assertEqual(t.lines()[20].strip(), "", t.describe())
        self.assertEqual(rows[-2:], [
            "PTYEARS IS A SEPARATE PROGRAM OF THE SUITE, NOT PART OF THIS PACKAGE.",
            "PUT IT IN ONE OF THESE FOLDERS OR ON PATH, AS ptyears OR PTYEARS.EXE.",
        ], t.describe())
        self.assertEqual(" ".join(rows[:-2]),
                         f"LOOKED IN {os.path.realpath(league)}, {bin_folder}, THEN ON PATH",
                         t.describe())
        t.send_keys("Enter")
        t.wait_gone("LOOKED IN")

        # PTCONFIG is on PATH: found there and run in the league folder.
        self.choose(t, 3, "PTCONFIG")
        t.wait_until(lambda _: os.path.exists(os.path.join(league, "ran-ptconfig")),
                     "ptconfig run from PATH")
        t.wait_for("PINTALLY MASTER MENU")
        t.send_keys("Escape")
        self.assertEqual(t.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
