"""Escape sequences that no key sends, in a real terminal: a paste holding
an erase-screen, a mouse report, a window-title string and Alt+key are
dropped whole, not read as ESC and letters; text between bracketed-paste
markers is typed; a bare ESC still backs out."""

import time
import unittest

from e2e_support import E2ETestCase


class StraySequences(E2ETestCase):

    def at_filename(self):
        t = self.start([self.ptsheet], cwd=self.league_folder())
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        t.wait_for("FILENAME:")
        return t

    def test_sequences_at_the_league_prompt_are_dropped(self):
        cases = [("an erase-screen", "\x1b[2J"),
                 ("a mouse report", "\x1b[<0;12;7M"),
                 ("a window title", "\x1b]0;TITLE\x07"),
                 ("Alt+x", "\x1bx"),
                 ("an unknown function key", "\x1b[57;5u")]
        for what, sequence in cases:
            with self.subTest(what):
                t = self.at_filename()
                t.type_text(sequence)
                t.type_text("DEMO")
                screen = t.wait_for("FILENAME:DEMO")
                self.assertNotIn("ended", screen)
                t.send_keys("Enter")
                t.wait_for("SELECT OUTPUT DEVICE")

    def test_a_bracketed_paste_is_typed(self):
        t = self.at_filename()
        t.type_text("\x1b[200~DEMO\x1b[201~")
        t.wait_for("FILENAME:DEMO")
        t.send_keys("Enter")
        t.wait_for("SELECT OUTPUT DEVICE")

    def test_a_bare_escape_still_ends_the_prompt(self):
        t = self.at_filename()
        t.send_keys("Escape")
        t.wait_for("Captain sheet maker ended.")


if __name__ == "__main__":
    unittest.main()
