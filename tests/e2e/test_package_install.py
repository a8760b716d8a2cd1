"""The Debian package as a user installs it: `apt-get install ./pintally-sheets_*.deb`
takes its dependencies from the archive; the installed ptsheet answers --help
and writes a night's sheets for the installed demo league (the same bytes as
the build tree's ptsheet), the installed ptlaunch shows its menu in a
terminal and starts the installed ptsheet; then the package is purged and
none of its files is left.

It changes the machine (it needs root and the archive), so it runs only when
PT_INSTALL_TEST=1, which CI sets; otherwise it is skipped (exit 77). Whatever
fails, the package and any package its install pulled in are purged again.
Needs PT_CPACK, PT_CPACK_CONFIG and PT_PTSHEET, set by CTest.
"""

import filecmp
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from e2e_support import answer, required_path
from tmux_driver import Terminal

PACKAGE = "pintally-sheets"
APT_ENV = dict(os.environ, DEBIAN_FRONTEND="noninteractive")


def installed_packages():
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Package}:${Architecture} ${Status}\\n"],
                         capture_output=True, text=True, check=True, timeout=60).stdout
    return {line.split()[0] for line in out.splitlines() if line.endswith(" installed")}


def is_installed(package):
    return any(name.split(":")[0] == package for name in installed_packages())


class InstalledPackage(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        if os.geteuid() != 0:
            self.fail("PT_INSTALL_TEST=1 needs root: the test installs and purges a package")
        if is_installed(PACKAGE):
            self.fail(f"{PACKAGE} is installed already; the test would purge it")
        self.work = tempfile.mkdtemp(prefix="pt-install-")
        os.chmod(self.work, 0o755)  # apt's download user reads the .deb from here
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        proc = subprocess.run([required_path("PT_CPACK"), "--config",
                               required_path("PT_CPACK_CONFIG"), "-B", self.work],
                              capture_output=True, text=True, timeout=150)
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        packages = glob.glob(os.path.join(self.work, PACKAGE + "_*.deb"))
        self.assertEqual(len(packages), 1, proc.stdout)
        self.deb = os.path.basename(packages[0])

    def purge(self, before):
        """Purges the package and whatever its install added; returns apt's output."""
        added = sorted(installed_packages() - before)
        if not added:
            return ""
        proc = subprocess.run(["apt-get", "purge", "-y", "-q", *added], env=APT_ENV,
                              capture_output=True, text=True, timeout=300)
        return proc.stdout + proc.stderr

    def run_installed(self, args, cwd):
        return subprocess.run(args, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=60)

    def test_install_run_purge(self):
        before = installed_packages()
        self.addCleanup(self.purge, before)  # also when a step below fails
        proc = subprocess.run(["apt-get", "install", "-y", "-q", "./" + self.deb],
                              cwd=self.work, env=APT_ENV, capture_output=True, text=True,
                              timeout=600)
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        self.assertTrue(is_installed(PACKAGE), proc.stdout)
        listed = subprocess.run(["dpkg", "-L", PACKAGE], capture_output=True, text=True,
                                check=True, timeout=60).stdout.splitlines()
        # The package's own files: directories such as /usr/share were there before.
        files = [path for path in listed if path and not os.path.isdir(path)]
        self.assertIn("/usr/bin/ptsheet", files)
        self.assertIn("/usr/share/bash-completion/completions/ptsheet", files)
        self.assertIn("/usr/libexec/pintally/pintally-print.so", files)

        with self.subTest(step="ptsheet --help"):
            proc = self.run_installed(["ptsheet", "--help"], self.work)
            self.assertEqual(proc.returncode, 0, proc.stderr)
            self.assertIn("Usage: ptsheet", proc.stdout)
            self.assertEqual(shutil.which("ptsheet"), "/usr/bin/ptsheet")

        league = os.path.join(self.work, "league")
        shutil.copytree("/usr/share/pintally/demo", league)
        with self.subTest(step="a night's sheets for the demo league"):
            command = ["--league", "DEMO", "--schedule", "WEEK1.csv", "--output"]
            proc = self.run_installed(["/usr/bin/ptsheet", *command, "WEEK1.CAP"], league)
            self.assertEqual(proc.returncode, 0, proc.stderr)
            expected = os.path.join(self.work, "EXPECTED.CAP")
            proc = self.run_installed([required_path("PT_PTSHEET"), *command, expected], league)
            self.assertEqual(proc.returncode, 0, proc.stderr)
            cap = os.path.join(league, "WEEK1.CAP")
            self.assertGreater(os.path.getsize(cap), 0)
            self.assertTrue(filecmp.cmp(cap, expected, shallow=False),
                            "the installed ptsheet writes what the built one writes")

        with self.subTest(step="ptlaunch in a terminal"):
            with Terminal(["/usr/bin/ptlaunch"], cwd=league) as t:
                t.wait_for("PRESS RETURN TO START")
                t.send_keys("Enter")
                t.wait_for("PINTALLY MASTER MENU")
                t.send_keys("+")
                t.send_keys("Enter")
                answer(t, "RUN PTSHEET (Y/N):", "Y")
                t.wait_for("(Captain Sheet Maker)")  # the installed ptsheet, found beside it

        output = self.purge(before)
        self.assertFalse(is_installed(PACKAGE), output)
        self.assertEqual(installed_packages() - before, set(), "packages the install added")
        self.assertEqual([path for path in files if os.path.lexists(path)], [],
                         "files of the package left after the purge")


if __name__ == "__main__":
    if os.environ.get("PT_INSTALL_TEST") != "1":
        print("skipped: set PT_INSTALL_TEST=1 to install, run and purge the package "
              "(needs root; CI sets it)")
        sys.exit(77)
    unittest.main()
