"""A league with its settings file (NAME.toml beside NAME.LDA): the sheets of
the interactive program carry each bowler's handicap and the rule on the lane
line; a settings file that cannot be used stops the program with the file,
the line and the key, on the screen and on the terminal afterwards."""

import os
import unittest

from e2e_support import E2ETestCase, answer, answer_match, walk_to_print_menu

RULE = "[handicap]\npercent = 90\nbasis = 220\nmaximum = 60\n"


class LeagueSettings(E2ETestCase):

    def folder_with(self, settings, name="demo.TOML"):
        folder = self.league_folder()
        with open(os.path.join(folder, name), "w") as f:
            f.write(settings)
        return folder

    def test_the_sheets_carry_the_handicaps_and_the_rule(self):
        folder = self.folder_with(RULE)
        t = self.start([self.ptsheet], cwd=folder)
        walk_to_print_menu(t, "DEMO")
        t.send_keys("2")
        answer_match(t, "PIN PALS", "7")
        answer(t, "SHEET NAME:", "RULES")
        t.wait_for("EXIT PROGRAM")
        t.send_keys("3")
        answer(t, "ARE YOU SURE ? (Y/N):", "Y")
        self.assertEqual(t.wait_exit(), 0)

        with open(os.path.join(folder, "RULES.CAP"), "rb") as f:
            lines = f.read().decode("cp437").split("\r\n")
        self.assertEqual(lines[2], "    LANE: 7            HANDICAP: 90% OF 220, MAX 60"
                                   "       DATE: __________")
        rows = {line.split("│")[0].strip("║ ").split(",")[0]: line for line in lines
                if line.startswith("    ║ ") and "," in line}
        # (220 - 171) x 90% = 44.1; (220 - 152) x 90% = 61.2, above the maximum
        self.assertTrue(rows["BRAMBLEWICK"].endswith("│ 171.9 │     │     │     │   44 │       ║"),
                        rows["BRAMBLEWICK"])
        self.assertTrue(rows["QUILLFEATHER"].endswith("│ 152.4 │     │     │     │   60 │       ║"),
                        rows["QUILLFEATHER"])

    def test_the_screen_shows_the_rule_and_the_handicaps(self):
        t = self.start([self.ptsheet], cwd=self.folder_with(RULE))
        walk_to_print_menu(t, "DEMO")
        t.send_keys("3")
        answer_match(t, "PIN PALS", "7")
        screen = t.wait_for("HANDICAP: 90% OF 220, MAX 60")
        self.assertOnScreen(t, "LANE: 7            HANDICAP: 90% OF 220, MAX 60       DATE: "
                               "__________", screen)
        self.assertOnScreen(t, "│ 171.9 │     │     │     │   44 │       ║", screen)

    def test_a_broken_settings_file_stops_the_program_and_says_where(self):
        folder = self.folder_with("[handicap]\npercent = 120\nbasis = 220\n", "DEMO.toml")
        t = self.start([self.ptsheet], cwd=folder, marker=True)
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        t.wait_for("FILENAME:")
        t.type_text("DEMO")
        t.send_keys("Enter")
        screen = t.wait_for("ERROR 62 @ LINE  112 - PRESS RETURN")
        self.assertOnScreen(t, "DEMO.toml line 2: handicap.percent must be a whole number", screen)
        t.send_keys("Enter")
        screen = t.wait_for(t.END_MARKER)
        note = ("ptsheet: DEMO.toml line 2: handicap.percent must be a whole number from 1 to 100, "
                "not 120. To list every problem of the league: ptsheet --check-league DEMO")
        # The terminal wraps the line at 80 columns: compare the words.
        if "".join(note.split()) not in "".join(screen.split()):
            t.fail("the sentence on the broken settings is missing", screen)


if __name__ == "__main__":
    unittest.main()
