"""--help of both built programs: it fits a terminal of 80 columns (every line
at most 79 characters), begins with the usage line, keeps the command-line
form's usage lines indented, and names the program's manual page.
"""

import subprocess
import unittest

from e2e_support import required_path


class Help(unittest.TestCase):

    def test_help_fits_80_columns_and_names_the_manual(self):
        # program variable, a line that must stand indented in the help
        cases = [("PT_PTSHEET", "[--round-averages] [--no-sort] [--eject-page]"),
                 ("PT_PTLAUNCH", None)]
        for variable, indented in cases:
            program = required_path(variable)
            name = program.rsplit("/", 1)[-1]
            with self.subTest(program=name):
                proc = subprocess.run([program, "--help"], stdin=subprocess.DEVNULL,
                                      capture_output=True, text=True, timeout=30)
                self.assertEqual(proc.returncode, 0, proc.stderr)
                lines = proc.stdout.splitlines()
                self.assertGreater(len(lines), 5, proc.stdout)
                self.assertEqual(lines[0], f"Usage: {name} [--help | --version]")
                too_long = [line for line in lines if len(line) > 79]
                self.assertEqual(too_long, [], "lines longer than 79 characters")
                self.assertIn(f"See man {name}.", lines)
                if indented:
                    self.assertIn(" " * 15 + indented, lines, "a usage line kept as laid out")


if __name__ == "__main__":
    unittest.main()
