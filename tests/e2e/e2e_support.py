"""What the real-terminal tests share: the programs under test, league folders,
and a TestCase that starts programs in tmux and stops them afterwards.

The programs come from the environment (CTest sets these):
  PT_PTSHEET   path of the built ptsheet
  PT_PTLAUNCH  path of the built ptlaunch
  PT_DEMO_DIR  the demo league folder (DEMO.LDA, DEMO.BDA)
  PT_VERSION   the project's version, which --version and the manual pages say
"""

import os
import shutil
import tempfile
import unittest

from tmux_driver import Terminal


def required_path(variable):
    path = os.environ.get(variable)
    if not path or not os.path.exists(path):
        raise AssertionError(f"{variable} must name an existing path (it is {path!r}); "
                             "run these tests through ctest")
    return path


def project_version():
    version = os.environ.get("PT_VERSION")
    if not version:
        raise AssertionError("PT_VERSION must be set; run these tests through ctest")
    return version


def write_marathon_league(folder, name, title, bowlers, width):
    """NAME.LDA and NAME.BDA: one team, MARATHON, of many bowlers named
    BOWLERnn, NUMBERnn (nn of width digits), for runs longer than a screen."""
    with open(os.path.join(folder, f"{name}.LDA"), "w", newline="") as f:
        f.write(f'"{title}",1,{bowlers}\r\nMARATHON,1,0,0,0\r\n')
    with open(os.path.join(folder, f"{name}.BDA"), "w", newline="") as f:
        for i in range(bowlers):
            f.write(f"BOWLER{i:0{width}d},NUMBER{i:0{width}d},M,MARATHON,36,0,"
                    f"{100 + (i * 37) % 90}.{i % 10},0,0,0,0\r\n")


def start_marathon_screen_run(terminal, league):
    """From the start of ptsheet to its screen run of MARATHON's sheet on
    lane 1, the other answers left as they are."""
    walk_to_print_menu(terminal, league)
    terminal.send_keys("3")
    answer_match(terminal, "MARATHON", "1")


class E2ETestCase(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.ptsheet = required_path("PT_PTSHEET")
        self.ptlaunch = required_path("PT_PTLAUNCH")
        self.demo_dir = required_path("PT_DEMO_DIR")
        self.work = tempfile.mkdtemp(prefix="pt-e2e-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def league_folder(self):
        """A fresh copy of the demo league folder."""
        folder = tempfile.mkdtemp(prefix="league-", dir=self.work)
        for entry in os.listdir(self.demo_dir):
            shutil.copy(os.path.join(self.demo_dir, entry), folder)
        return folder

    def bin_folder(self):
        """ptlaunch and ptsheet side by side, as an installed suite has them."""
        folder = os.path.join(self.work, "bin")
        os.makedirs(folder, exist_ok=True)
        for program in (self.ptlaunch, self.ptsheet):
            shutil.copy(program, folder)
        return folder

    def start(self, command, **options):
        """A Terminal running command (argv list); closed when the test ends."""
        terminal = Terminal(command, **options)
        self.addCleanup(terminal.close)
        return terminal

    # -- screen checks with the screen in the message --
    def assertOnScreen(self, terminal, text, screen=None):
        screen = terminal.screen() if screen is None else screen
        if text not in screen:
            terminal.fail(f"{text!r} is not on the screen", screen)

    def assertRowEqual(self, terminal, row, expected, lines=None):
        """Row (1-based) reads expected, trailing blanks aside."""
        lines = terminal.lines() if lines is None else lines
        if lines[row - 1].rstrip() != expected.rstrip():
            terminal.fail(f"row {row} is {lines[row - 1].rstrip()!r}, expected "
                          f"{expected.rstrip()!r}", "\n".join(lines))


def walk_to_print_menu(t, league="DEMO"):
    """From ptsheet's title screen to its print menu with league loaded."""
    t.wait_for("PRESS RETURN TO START")
    t.send_keys("Enter")
    t.wait_for("FILENAME:")
    t.type_text(league)
    t.send_keys("Enter")
    t.wait_for("SELECT OUTPUT DEVICE")


def answer(t, prompt, text=""):
    """Waits for prompt, types text (if any) and presses RETURN."""
    t.wait_for(prompt)
    if text:
        t.type_text(text)
    t.send_keys("Enter")


def answer_match(t, team1, lane, team2=""):
    """After the device choice: the teams and the lane, the three options as
    they stand, and RETURN to print."""
    answer(t, "TEAM 1 NAME:", team1)
    answer(t, "LANE NUMBER:", lane)
    answer(t, "TEAM 2 NAME:", team2)
    answer(t, "ROUND AVERAGES (Y/N):")
    answer(t, "SORT BY AVERAGE (Y/N):")
    answer(t, "'A' FOR ABORT, OTHER TO PRINT")
