"""The modes the programs set on their terminal: the numeric keypad stays
numeric (the pane's keypad flag off) at menus and in fields, and pastes
come marked, so that a paste types into a field as its characters and does
nothing at a menu."""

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


if __name__ == "__main__":
    unittest.main()
