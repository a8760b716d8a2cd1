"""Messages that say why, on a real terminal: "FILE NOT FOUND" at the
league prompt names, on the row above it, the file and the folder it was
looked for in (and the leagues of the folder over it), and the row is blank
again when the title screen asks for RETURN once more; a league that cannot
be read shows its whole reason while its message waits; Tab completes the
league and the team; the exit menu says the file written."""

import os
import unittest

from e2e_support import E2ETestCase, answer, answer_match, walk_to_print_menu


class Messages(E2ETestCase):

    def test_file_not_found_names_the_folder_and_goes_with_the_message(self):
        league = os.path.realpath(self.league_folder())
        t = self.start([self.ptsheet], cwd=league)
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        t.wait_for("FILENAME:")
        t.type_text("NOSUCH")
        t.send_keys("Enter")
        t.wait_for("FILE NOT FOUND - PRESS RETURN")
        note = f"no NOSUCH.LDA in {league}"
        self.assertLessEqual(len(note), 78)
        self.assertRowEqual(t, 20, " " * ((80 - len(note)) // 2) + note)
        leagues = "the leagues here: DEMO, SUNNY"
        self.assertRowEqual(t, 19, " " * ((80 - len(note)) // 2) + leagues)
        t.send_keys("Enter")
        t.wait_for("PRESS RETURN TO START")
        self.assertRowEqual(t, 20, "")

    def test_a_league_that_cannot_be_read_shows_the_whole_reason(self):
        folder = self.league_folder()
        with open(os.path.join(folder, "SUNNY.BDA"), "rb") as f:
            bowlers = f.read()
        with open(os.path.join(folder, "SUNNY.BDA"), "wb") as f:
            f.write("CÔTÉ".encode() + bowlers[bowlers.index(b","):])
        t = self.start([self.ptsheet], cwd=folder)
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        answer(t, "FILENAME:", "SUNNY")
        screen = t.wait_for("ERROR 5 @ LINE  111 - PRESS RETURN")
        shown = " ".join(line.strip() for line in t.lines()[17:20])
        self.assertEqual(shown, "SUNNY.BDA line 1, bowler record 1 (surname): ? (U+00D4) is not "
                                "in code page 437, which the league is read in: write O or ô "
                                "instead (code 5). To list every problem of the league: ptsheet "
                                "--check-league SUNNY", screen)

    def test_tab_completes_the_league_and_the_team_and_the_file_is_named(self):
        folder = self.league_folder()
        t = self.start([self.ptsheet], cwd=folder)
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        t.wait_for("FILENAME:")
        t.type_text("d")
        t.send_keys("Tab")
        t.wait_for("FILENAME:DEMO")
        t.send_keys("Enter")
        t.wait_for("SELECT OUTPUT DEVICE")
        t.send_keys("2")
        t.wait_for("TEAM 1 NAME:")
        t.type_text("S")
        t.send_keys("Tab")
        t.wait_for("SPLIT DECISION, SPARE PARTS")  # in the file's order
        t.type_text("L")
        t.send_keys("Tab")
        t.wait_for("TEAM 1 NAME:SPLIT DECISION")
        self.assertRowEqual(t, 20, "")
        t.send_keys("Enter")
        answer(t, "LANE NUMBER:", "3")
        answer(t, "TEAM 2 NAME:", "")
        answer(t, "ROUND AVERAGES (Y/N):")
        answer(t, "SORT BY AVERAGE (Y/N):")
        answer(t, "'A' FOR ABORT, OTHER TO PRINT")
        answer(t, "SHEET NAME:", "match1")
        t.wait_for("EXIT PROGRAM")
        note = "WROTE MATCH1.CAP"
        t.wait_for(note)
        self.assertRowEqual(t, 20, " " * ((80 - len(note)) // 2) + note)
        self.assertTrue(os.path.exists(os.path.join(folder, "MATCH1.CAP")))


if __name__ == "__main__":
    unittest.main()
