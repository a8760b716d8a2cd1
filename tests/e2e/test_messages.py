"""Messages that say why, on a real terminal: "FILE NOT FOUND" at the
league prompt names, on the row above it, the file and the folder it was
looked for in, and the row is blank again when the title screen asks for
RETURN once more."""

import os
import unittest

from e2e_support import E2ETestCase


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
        t.send_keys("Enter")
        t.wait_for("PRESS RETURN TO START")
        self.assertRowEqual(t, 20, "")


if __name__ == "__main__":
    unittest.main()
