"""The modes the programs set on their terminal: the numeric keypad stays
numeric (the pane's keypad flag off) at menus and in fields, and pastes
come marked, so that a paste types into a field as its characters and does
nothing at a menu; a program the launcher runs gets its pastes unmarked."""

import os
import stat
import unittest

from e2e_support import E2ETestCase, walk_to_print_menu


def paste(t, text):
    """Pastes text as tmux does for a program that asked for marked pastes."""
    t._run("set-buffer", "-b", "pt-paste", "--", text)
    t._run("paste-buffer", "-p", "-b", "pt-paste", "-t", t.target)


class TerminalModes(E2ETestCase):

    def assertKeypadNumeric(self, t, where):
        self.assertEqual(t.display("#{keypad_flag}"), "0", f"keypad in application mode {where}")

    def test_the_keypad_stays_numeric(self):
        t = self.start([self.ptsheet], cwd=self.league_folder())
        walk_to_print_menu(t)
        self.assertKeypadNumeric(t, "at the print menu")
        t.send_keys("KP3")
        t.wait_for("TEAM 1 NAME:")
        self.assertKeypadNumeric(t, "in a field")
        t.send_keys("Escape")

        t = self.start([self.ptlaunch], cwd=self.league_folder())
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("KPEnter")
        t.wait_for("PRESS 'ENTER' TO SELECT")
        self.assertKeypadNumeric(t, "at the launcher's menu")

    def test_a_paste_types_into_a_field_and_does_nothing_at_a_menu(self):
        t = self.start([self.ptsheet], cwd=self.league_folder())
        walk_to_print_menu(t)
        menu = t.lines()
        paste(t, "2\n")  # typed, 2 and RETURN would pick the disk
        t.send_keys("-")  # a key after it: the paste was read by then
        t.wait_until(lambda _: t.lines() == menu, "the menu as it was")
        t.send_keys("3")
        t.wait_for("TEAM 1 NAME:")
        paste(t, "PIN PALS\n")
        row = t.wait_until(lambda _: "PIN PALS" in t.screen(), "the pasted name")
        self.assertIn("TEAM 1 NAME:PIN PALS ", row)
        t.send_keys("Z")  # the question still waits: the line end was dropped
        t.wait_for("TEAM 1 NAME:PIN PALSZ")
        self.assertNotIn("LANE NUMBER:", t.screen())

    def test_a_program_the_launcher_runs_gets_pastes_unmarked(self):
        # tmux has no format for the pane's paste mode: the stand-in reads a
        # paste as it arrives, then once more with the marks turned on itself,
        # which shows the marks would be seen.
        folder = os.path.join(self.work, "path-bin")
        os.makedirs(folder)
        script = os.path.join(folder, "ptconfig")
        with open(script, "w") as out:
            out.write("#!/bin/sh\n"
                      "echo FIRST; IFS= read -r line; printf '%s' \"$line\" > new\n"
                      "mv new pasted-first\n"
                      "printf '\\033[?2004h'\n"
                      "echo SECOND; IFS= read -r line; printf '%s' \"$line\" > new\n"
                      "mv new pasted-second\n"
                      "printf '\\033[?2004l'\n")
        os.chmod(script, stat.S_IRWXU)
        league = self.league_folder()
        t = self.start([os.path.join(self.bin_folder(), "ptlaunch")], cwd=league,
                       env={"PATH": folder + os.pathsep + os.environ.get("PATH", "/bin")})
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        t.wait_for("PRESS 'ENTER' TO SELECT")
        t.type_text("+++")
        t.send_keys("Enter")
        t.wait_for("RUN PTCONFIG (Y/N): ")
        t.type_text("Y")
        t.send_keys("Enter")
        pasted = {}
        for name in ("first", "second"):
            t.wait_for(name.upper())
            paste(t, "HELLO\n")
            path = os.path.join(league, f"pasted-{name}")
            t.wait_until(lambda _: os.path.exists(path), f"the {name} paste read")
            with open(path, "rb") as f:
                pasted[name] = f.read()
        self.assertEqual(pasted, {"first": b"HELLO", "second": b"\x1b[200~HELLO"})
        t.wait_for("PINTALLY MASTER MENU")


if __name__ == "__main__":
    unittest.main()
