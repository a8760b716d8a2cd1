"""The desktop start (pintally-in-league) run directly, as the desktop entries
run it: the league folder it picks from the setting's line (LF or CR LF, blanks
around it) or the variable, that only the default ~/league is ever made, and
that the window is held after a failure until RETURN.

The script comes from the build (PT_IN_LEAGUE); it is copied into a tree laid
out as an installation, beside a stand-in program that notes the folder it
ran in and ends with the status it is told."""

import os
import pty
import re
import select
import shutil
import subprocess
import tempfile
import time
import unittest

from e2e_support import required_path

HOLD = "Press RETURN to close this window."

STAND_IN = """#!/bin/sh
pwd > "$PT_TEST_RAN_IN"
exit "${PT_TEST_STATUS:-0}"
"""


class LeagueStart(unittest.TestCase):

    def setUp(self):
        script = required_path("PT_IN_LEAGUE")
        self.demo_dir = required_path("PT_DEMO_DIR")
        self.work = tempfile.mkdtemp(prefix="pt-start-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        with open(script) as f:
            text = f.read()
        # The programs and the demo where the script looks for them.
        bin_from = re.search(r'^bindir="\$here/(.*)"$', text, re.M).group(1)
        demo_from = re.search(r'^demo="\$here/(.*)"$', text, re.M).group(1)
        here = os.path.join(self.work, "libexec/pintally")
        os.makedirs(here)
        self.script = os.path.join(here, "pintally-in-league")
        shutil.copy(script, self.script)
        os.chmod(self.script, 0o755)
        bindir = os.path.normpath(os.path.join(here, bin_from))
        os.makedirs(bindir)
        with open(os.path.join(bindir, "ptsheet"), "w") as f:
            f.write(STAND_IN)
        os.chmod(os.path.join(bindir, "ptsheet"), 0o755)
        shutil.copytree(self.demo_dir, os.path.normpath(os.path.join(here, demo_from)))
        self.home = os.path.join(self.work, "home")
        os.makedirs(self.home)
        self.ran_in = os.path.join(self.work, "ran-in")

    def env(self, **extra):
        env = {"PATH": os.environ["PATH"], "HOME": self.home,
               "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
               "PT_TEST_RAN_IN": self.ran_in}
        env.update(extra)
        return env

    def setting(self, line):
        folder = os.path.join(self.home, "config/pintally")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "league-folder"), "w", newline="") as f:
            f.write(line)

    def run_plain(self, **extra):
        """Without a terminal: the status and what it said."""
        done = subprocess.run([self.script, "ptsheet"], env=self.env(**extra), cwd="/",
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=30)
        return done.returncode, done.stderr

    def run_on_terminal(self, **extra):
        """On a terminal: waits for the hold, checks it holds, sends RETURN;
        the status and what it said."""
        main, side = pty.openpty()
        process = subprocess.Popen([self.script, "ptsheet"], env=self.env(**extra), cwd="/",
                                   stdin=side, stdout=side, stderr=side)
        os.close(side)
        said = self.read_until(main, HOLD)
        time.sleep(0.3)
        self.assertIsNone(process.poll(), "the window closed without RETURN")
        os.write(main, b"\n")
        status = process.wait(timeout=10)
        os.close(main)
        return status, said

    def read_until(self, fd, text, limit=10):
        said = b""
        deadline = time.monotonic() + limit
        while text.encode() not in said:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                self.fail(f"{text!r} never came; it said {said!r}")
            try:
                said += os.read(fd, 4096)
            except OSError:  # the terminal's other side closed: the script ended
                self.fail(f"it ended before {text!r}; it said {said!r}")
        return said.decode()

    def ran_in_folder(self):
        with open(self.ran_in) as f:
            return f.read().strip()

    def test_the_default_folder_is_made_with_the_demo(self):
        self.assertEqual(self.run_plain()[0], 0)
        league = os.path.join(self.home, "league")
        self.assertEqual(self.ran_in_folder(), os.path.realpath(league))
        self.assertEqual(sorted(os.listdir(league)), sorted(os.listdir(self.demo_dir)))

    def test_the_settings_line_without_its_line_end_and_blanks(self):
        os.makedirs(os.path.join(self.home, "tuesday"))
        for line in ("tuesday\r\n", "  ~/tuesday \t\r\n", "tuesday \n", "tuesday"):
            with self.subTest(line=line):
                self.setting(line)
                self.assertEqual(self.run_plain(), (0, ""))
                self.assertEqual(self.ran_in_folder(),
                                 os.path.realpath(os.path.join(self.home, "tuesday")))
        self.assertEqual(sorted(os.listdir(self.home)), ["config", "tuesday"])

    def test_a_named_folder_that_is_not_there_is_never_made(self):
        cases = [
            ("the setting", {}, "~/wednesday\r\n"),
            ("the variable", {"PT_LEAGUE_FOLDER": " wednesday "}, None),
        ]
        for what, env, line in cases:
            with self.subTest(what):
                if line is not None:
                    self.setting(line)
                status, said = self.run_on_terminal(**env)
                self.assertEqual(status, 1)
                folder = os.path.join(self.home, "wednesday")
                self.assertIn(f"the league folder {folder}", said)
                self.assertIn("does not exist", said)
                self.assertFalse(os.path.exists(folder))
                self.assertFalse(os.path.exists(self.ran_in), "the program ran")

    def test_a_program_that_failed_holds_the_window(self):
        status, said = self.run_on_terminal(PT_TEST_STATUS="3")
        self.assertEqual(status, 3)
        self.assertIn("ended with status 3", said)
        # Ended well, or without a terminal: nothing to wait for.
        self.assertEqual(self.run_plain(PT_TEST_STATUS="0"), (0, ""))
        status, said = self.run_plain(PT_TEST_STATUS="3")
        self.assertEqual(status, 3)
        self.assertNotIn(HOLD, said)


if __name__ == "__main__":
    unittest.main()
