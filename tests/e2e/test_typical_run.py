"""The whole way through, as an operator goes it: the launcher starts the sheet
maker, the sheet maker writes the captain sheets of a match to a .CAP file,
ends, and the launcher's menu comes back; then more matches of one session,
resumed from the exit menu, with other answers and on the printer. Every
output must hold exactly the text that the league files and the sheet rules
give (sheet_oracle)."""

import os
import unittest

import sheet_oracle
from e2e_support import E2ETestCase, answer, walk_to_print_menu
from tmux_driver import RED


def highlighted_rows(terminal, first_column, last_column):
    """Rows (1-based) whose cells first_column..last_column all have a red background."""
    rows = []
    for number, row in enumerate(terminal.cells(), start=1):
        span = row[first_column - 1:last_column]
        if all(cell.bg == RED for cell in span):
            rows.append(number)
    return rows


class TypicalRun(E2ETestCase):

    def wait_for_bar(self, t, row, first_column, last_column):
        t.wait_until(lambda _: highlighted_rows(t, first_column, last_column) == [row],
                     f"the highlight bar on row {row} alone")

    def test_launcher_runs_the_sheet_maker_and_the_sheets_land_in_a_cap_file(self):
        league = self.league_folder()
        before = sorted(os.listdir(league))
        launcher = os.path.join(self.bin_folder(), "ptlaunch")
        t = self.start([launcher], cwd=league)

        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        t.wait_for("PRESS 'ENTER' TO SELECT, 'ESC' TO EXIT")
        self.wait_for_bar(t, 7, 26, 55)
        t.send_keys("+")
        self.wait_for_bar(t, 8, 26, 55)
        t.send_keys("Enter")
        answer(t, "RUN PTSHEET (Y/N):", "Y")

        t.wait_for("(Captain Sheet Maker)")
        self.assertOnScreen(t, "Version 1.1")
        walk_to_print_menu(t, "DEMO")
        self.wait_for_bar(t, 7, 30, 49)
        t.send_keys("2")
        self.wait_for_bar(t, 8, 30, 49)
        # Typing as on a real keyboard: BACKSPACE (DEL from the terminal) takes back
        # a character, a key outside the answer's characters is refused with the
        # terminal's bell, a small letter is taken as its capital.
        t.wait_for("TEAM 1 NAME:")
        t.type_text("ALLEY CATX")
        t.send_keys("BSpace")
        t.wait_until(lambda s: "TEAM 1 NAME:ALLEY CAT " in s, "the X taken back")
        self.assertEqual(t.display("#{window_bell_flag}"), "0")
        t.type_text("?")
        t.wait_until(lambda _: t.display("#{window_bell_flag}") == "1", "the bell")
        answer(t, "TEAM 1 NAME:ALLEY CAT ", "s")
        answer(t, "LANE NUMBER:", "7")
        answer(t, "TEAM 2 NAME:", "NIGHT OWLS")
        answer(t, "ROUND AVERAGES (Y/N):")
        answer(t, "SORT BY AVERAGE (Y/N):")
        answer(t, "'A' FOR ABORT, OTHER TO PRINT")  # no page eject for a disk file
        answer(t, "SHEET NAME:", "MATCH1")

        t.wait_for("EXIT PROGRAM")
        self.wait_for_bar(t, 7, 30, 49)
        t.send_keys("3")
        answer(t, "ARE YOU SURE ? (Y/N):", "Y")

        # Back in the launcher: its menu at once, no title screen, bar on top.
        screen = t.wait_for("PINTALLY MASTER MENU")
        self.assertNotIn("PRESS RETURN TO START", screen)
        self.wait_for_bar(t, 7, 26, 55)
        t.send_keys("Escape")
        self.assertEqual(t.wait_exit(), 0)

        self.assertEqual(sorted(os.listdir(league)), sorted(before + ["MATCH1.CAP"]),
                         "the programs must write the sheet file and nothing else")
        with open(os.path.join(league, "MATCH1.CAP"), "rb") as f:
            written = f.read()
        expected = sheet_oracle.match_sheets(sheet_oracle.League.load(league, "DEMO"),
                                             ["ALLEY CATS", "NIGHT OWLS"], "7")
        self.assertSheetsEqual(written, expected)

    def test_resumed_matches_with_other_answers_and_the_printer(self):
        # The printer is a plain file here, named by PT_PRINTER_DEVICE as a device
        # such as /dev/usb/lp0 would be.
        # (output: sheet name or PRINTER, team 1, lane, team 2,
        #  keys typed at round / sort / eject, the options they stand for)
        matches = [
            ("PRINTER", "ALLEY CATS", "", "PIN PALS", ("", "", ""), ("N", "Y", "Y")),
            ("TIES", "GUTTER GANG", "99", "SPARE PARTS", ("+", "Y", None), ("Y", "Y", "N")),
            ("SOLO", "PIN PALS", "", "", ("-", "N", None), ("N", "N", "N")),
            ("DEFAULT", "SPLIT DECISION", "07", "TEN PIN TITANS", ("", "", None),
             ("N", "Y", "N")),
        ]
        league = self.league_folder()
        printer = os.path.join(self.work, "printer")
        open(printer, "wb").close()
        t = self.start([self.ptsheet], cwd=league, env={"PT_PRINTER_DEVICE": printer})
        walk_to_print_menu(t, "DEMO")
        for n, (output, team1, lane, team2, keys, _) in enumerate(matches):
            if n:
                t.wait_for("EXIT PROGRAM")
                t.send_keys("Enter")  # RESUME: a fresh print menu, league kept
                t.wait_for("SELECT OUTPUT DEVICE")
            t.send_keys("1" if output == "PRINTER" else "2")
            answer(t, "TEAM 1 NAME:", team1)
            answer(t, "LANE NUMBER:", lane)
            answer(t, "TEAM 2 NAME:", team2)
            answer(t, "ROUND AVERAGES (Y/N):", keys[0])
            answer(t, "SORT BY AVERAGE (Y/N):", keys[1])
            if output == "PRINTER":
                answer(t, "EJECT PAGE (Y/N):", keys[2])
            answer(t, "'A' FOR ABORT, OTHER TO PRINT")
            if output != "PRINTER":
                answer(t, "SHEET NAME:", output)
        t.wait_for("EXIT PROGRAM")
        t.send_keys("3")
        answer(t, "ARE YOU SURE ? (Y/N):", "+")
        self.assertEqual(t.wait_exit(), 0)

        demo = sheet_oracle.League.load(league, "DEMO")
        for output, team1, lane, team2, _, (round_averages, sort_by_average, eject) in matches:
            with self.subTest(output=output):
                path = printer if output == "PRINTER" else os.path.join(league, output + ".CAP")
                with open(path, "rb") as f:
                    written = f.read()
                teams = [team1, team2] if team2 else [team1]
                expected = sheet_oracle.match_sheets(demo, teams, lane, round_averages,
                                                     sort_by_average)
                self.assertSheetsEqual(written, expected + (b"\f" if eject == "Y" else b""))

    def assertSheetsEqual(self, written, expected):
        if written == expected:
            return
        got = written.decode("cp437").split("\r\n")
        want = expected.decode("cp437").split("\r\n")
        for n, (a, b) in enumerate(zip(got, want), start=1):
            if a != b:
                self.fail(f"line {n} differs:\n  written:  {a!r}\n  expected: {b!r}\n"
                          f"(sizes {len(written)} and {len(expected)} bytes)")
        self.fail(f"{len(got)} lines written, {len(want)} expected; "
                  f"ends {written[-40:]!r} / {expected[-40:]!r}")


if __name__ == "__main__":
    unittest.main()
