"""Team names at the print menu, in a real terminal: a team is chosen
whatever the case of the league's letters, and a name longer than the
14-character field by the characters that fit, unless another team begins
with them too. The .CAP file written is the one the command line writes for
the same match by the league's own names."""

import os
import subprocess

from e2e_support import E2ETestCase, answer, walk_to_print_menu

TEAMS = ["ROLLING THUNDER", "Strikers", "STRIKE FORCE ONE", "STRIKE FORCE ONES"]


def write_league(folder):
    """LONG.LDA and LONG.BDA: the teams of TEAMS, two bowlers each."""
    with open(os.path.join(folder, "LONG.LDA"), "w", newline="") as f:
        f.write(f'"LONG NAMES",{len(TEAMS)},2\r\n')
        for team in TEAMS:
            f.write(f'"{team}",,,,\r\n')
    with open(os.path.join(folder, "LONG.BDA"), "w", newline="") as f:
        for t, team in enumerate(TEAMS):
            for b in range(2):
                f.write(f'SURNAME{t}{b},GIVEN{b},M,"{team}",30,0,{150 + 10 * t + b},0,0,0,0\r\n')


class TeamNames(E2ETestCase):

    def test_a_long_name_and_small_letters_are_chosen_at_the_print_menu(self):
        league = os.path.join(self.work, "league")
        os.makedirs(league)
        write_league(league)
        t = self.start([self.ptsheet], cwd=league)
        walk_to_print_menu(t, "LONG")
        t.send_keys("2")
        # Two teams begin with STRIKE FORCE O: neither is chosen by it.
        answer(t, "TEAM 1 NAME:", "STRIKE FORCE ONES")
        answer(t, "NO SUCH TEAM! - PRESS RETURN")
        # The field takes 14 characters: ROLLING THUNDE, which one team begins with.
        answer(t, "TEAM 1 NAME:", "ROLLING THUNDER")
        answer(t, "LANE NUMBER:", "4")
        answer(t, "TEAM 2 NAME:", "STRIKERS")
        answer(t, "ROUND AVERAGES (Y/N):")
        answer(t, "SORT BY AVERAGE (Y/N):")
        answer(t, "'A' FOR ABORT, OTHER TO PRINT")
        answer(t, "SHEET NAME:", "NIGHT")
        t.wait_for("EXIT PROGRAM")
        t.send_keys("3")
        answer(t, "ARE YOU SURE ? (Y/N):", "Y")
        self.assertEqual(t.wait_exit(), 0)

        with open(os.path.join(league, "NIGHT.CAP"), "rb") as f:
            written = f.read()
        by_name = subprocess.run(
            [self.ptsheet, "--league", "LONG", "--match", "ROLLING THUNDER,Strikers,4",
             "--output", "-"], cwd=league, capture_output=True, timeout=30, check=True)
        self.assertIn(b"ROLLING THUNDER", written)
        self.assertIn(b"Strikers", written)
        self.assertEqual(written, by_name.stdout)
