"""ptsheet's bash completion (dist/ptsheet.bash-completion, PT_COMPLETION):
sourced in a plain bash, given COMP_WORDS and COMP_CWORD as bash gives them
for a command line, it must answer in COMPREPLY with the options, the
leagues of the current folder, files, and the spooler's destinations (from
a stand-in lpstat on PATH). The options are those of the command-line forms'
tables, as PT_COMMAND_OPTIONS prints them."""

import os
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import required_path

LPSTAT = "#!/bin/sh\n[ \"$1\" = -e ] && printf 'office\\nlab-2\\n'\n"
LPSTAT_NO_SPOOLER = "#!/bin/sh\necho 'lpstat: No destinations added.' >&2\nexit 1\n"


def table_options():
    """Every option of the tables with how it takes a value: [("--printer", "optional"), ...]."""
    proc = subprocess.run([required_path("PT_COMMAND_OPTIONS")], capture_output=True, text=True,
                          timeout=30)
    if proc.returncode != 0 or proc.stderr:
        raise AssertionError(f"PT_COMMAND_OPTIONS failed: {proc.returncode} {proc.stderr}")
    return [tuple(line.split(" ")) for line in proc.stdout.splitlines()]


class PtsheetCompletion(unittest.TestCase):

    def setUp(self):
        self.script = required_path("PT_COMPLETION")
        self.work = tempfile.mkdtemp(prefix="pt-completion-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.league = os.path.join(self.work, "league")
        os.makedirs(os.path.join(self.league, "old"))
        for name in ("DEMO.LDA", "DEMO.BDA", "winter.lda", "WEEK1.csv", "old/SPRING.LDA",
                     "old/SPRING.BDA"):
            open(os.path.join(self.league, name), "w").close()
        os.mkdir(os.path.join(self.league, "FAKE.LDA"))  # a folder, not a league
        self.bin = os.path.join(self.work, "bin")
        os.mkdir(self.bin)
        self.lpstat(LPSTAT)

    def lpstat(self, text):
        path = os.path.join(self.bin, "lpstat")
        with open(path, "w") as script:
            script.write(text)
        os.chmod(path, 0o755)

    def complete(self, *words, path=None):
        """COMPREPLY, sorted, for the command line `ptsheet words...` (the last word
        is the one being completed)."""
        program = ('source "$1"; shift; COMP_WORDS=(ptsheet "$@"); COMP_CWORD=$#;'
                   ' COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE};'
                   ' complete -p ptsheet >/dev/null || exit 3;'
                   ' _ptsheet ptsheet "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}";'
                   ' printf "%s\\n" "${COMPREPLY[@]}"')
        if path is None:
            path = self.bin + os.pathsep + os.environ.get("PATH", "")
        env = dict(os.environ, PATH=path)
        proc = subprocess.run([shutil.which("bash"), "--norc", "--noprofile", "-c", program, "bash",
                               self.script, *words], cwd=self.league, env=env,
                              capture_output=True, text=True, timeout=30)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertEqual(proc.stderr, "")
        return sorted(line for line in proc.stdout.splitlines() if line)

    def test_completions(self):
        # Every option of the tables, and --option= for one whose value may be left out.
        options = ["--help", "--version"]
        for name, value in table_options():
            options += [name, name + "="] if value == "optional" else [name]
        self.assertIn("--league", options)
        # words after ptsheet (the last is completed), COMPREPLY
        cases = [
            (["--"], sorted(options)),
            (["--r"], ["--round-averages"]),
            (["--league", ""], ["DEMO", "winter"]),
            (["--league", "w"], ["winter"]),
            (["--league", "=", ""], ["DEMO", "winter"]),  # --league= with '=' breaking words
            (["--league=D"], ["--league=DEMO"]),          # and without
            (["--check-league", "w"], ["winter"]),
            (["--check-league=D"], ["--check-league=DEMO"]),
            (["--league", "old/"], ["old/SPRING.LDA"]),
            (["--schedule", "WE"], ["WEEK1.csv"]),
            (["--output", ""], sorted(["-"] + os.listdir(self.league))),
            (["--output", "W"], ["WEEK1.csv"]),
            (["--printer", "=", ""], ["lab-2", "office"]),
            (["--printer", "=", "o"], ["office"]),
            (["--printer=l"], ["--printer=lab-2"]),
            (["--match", ""], []),
            (["--pages", ""], ["match", "team"]),
            (["--pages=t"], ["--pages=team"]),
            (["--handicap", ""], []),
            (["--copies", "=", ""], []),
            (["--league", "DEMO", "--no"], ["--no-handicap", "--no-sort"]),
            (["--league", "DEMO", "WEEK"], []),
        ]
        for words, expected in cases:
            with self.subTest(words=words):
                self.assertEqual(self.complete(*words), expected)

    def test_destinations_only_where_the_spooler_answers(self):
        self.lpstat(LPSTAT_NO_SPOOLER)
        self.assertEqual(self.complete("--printer", "=", ""), [])
        os.remove(os.path.join(self.bin, "lpstat"))
        self.assertEqual(self.complete("--printer=o", path=self.bin), [])  # no lpstat at all


if __name__ == "__main__":
    unittest.main()
