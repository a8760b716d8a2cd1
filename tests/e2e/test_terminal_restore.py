"""The terminal after the programs end, however they end: the same stty
settings as before, the cursor shown, the normal screen and cursor keys, and
text written afterwards in the terminal's own colours."""

import os
import signal
import unittest

from e2e_support import E2ETestCase, answer, walk_to_print_menu
from tmux_driver import Terminal


class TerminalRestored(E2ETestCase):

    def assertRestored(self, t, status, expected_status):
        if status != expected_status:
            t.fail(f"exit status {status}, expected {expected_status}")
        before, after = t.stty_records()
        self.assertEqual(after, before, "terminal settings changed")
        flags = t.display("#{cursor_flag} #{alternate_on} #{keypad_cursor_flag}")
        if flags != "1 0 0":
            t.fail(f"cursor shown / alternate screen / cursor-key mode are {flags!r}, "
                   "expected '1 0 0'")
        marker = Terminal.END_MARKER
        screen = t.wait_for(marker)
        lines, cells = t.lines(), t.cells()
        row = next(n for n, line in enumerate(lines) if marker in line)
        start = lines[row].index(marker)
        for cell in cells[row][start:start + len(marker)]:
            if cell.colours() != (None, None) or cell.video():
                t.fail(f"text after the program shows {cell!r}: colours left behind", screen)
        if "$<" in screen:
            t.fail("terminfo padding was written as text", screen)

    def test_ways_out(self):
        # (program, how it ends, where, expected exit status)
        cases = [("ptsheet", "Escape", "league prompt", 0),
                 ("ptsheet", "C-c", "league prompt", 130),
                 ("ptsheet", signal.SIGTERM, "print menu", 143),
                 ("ptsheet", signal.SIGHUP, "print menu", 129),
                 ("ptlaunch", "Escape", "menu", 0),
                 ("ptlaunch", "C-c", "menu", 130),
                 ("ptlaunch", signal.SIGTERM, "menu", 143)]
        for program, how, where, expected in cases:
            with self.subTest(program=program, how=str(how), where=where):
                path = self.ptsheet if program == "ptsheet" else self.ptlaunch
                t = self.start([path], cwd=self.league_folder(), marker=True)
                if where == "print menu":
                    walk_to_print_menu(t)
                    t.send_keys("2")
                    t.wait_for("TEAM 1 NAME:")
                elif where == "league prompt":
                    t.wait_for("PRESS RETURN TO START")
                    t.send_keys("Enter")
                    t.wait_for("FILENAME:")
                    t.type_text("DEM")  # the cursor is shown in the field
                else:
                    t.wait_for("PRESS RETURN TO START")
                    t.send_keys("Enter")
                    t.wait_for("PINTALLY MASTER MENU")
                if isinstance(how, str):
                    t.send_keys(how)
                else:
                    os.kill(t.program_pid(), how)
                status = t.wait_exit()
                if how == "Escape":  # the closing notice is left readable
                    rest = t.screen().replace(Terminal.END_MARKER, "")
                    if not rest.strip():
                        t.fail("the program's closing notice is gone")
                self.assertRestored(t, status, expected)
                t.close()

    def test_ctrl_c_in_a_started_program_ends_only_that_program(self):
        t = self.start([os.path.join(self.bin_folder(), "ptlaunch")],
                       cwd=self.league_folder(), marker=True)
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        t.wait_for("PTSHEET  - Captain sheet maker")
        t.send_keys("+", "Enter")
        answer(t, "RUN PTSHEET (Y/N):", "Y")
        t.wait_for("(Captain Sheet Maker)")
        t.send_keys("C-c")
        t.wait_for("PINTALLY MASTER MENU")
        self.assertIsNone(t.exit_status(), "the launcher ended with the sheet maker")
        t.send_keys("Escape")
        self.assertRestored(t, t.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
