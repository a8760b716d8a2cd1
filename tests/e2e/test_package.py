"""The Debian package: built with cpack from the build tree, unpacked into a
scratch root (dpkg-deb -x), holding the programs, their manual pages and the
demo league, with its library dependencies worked out by dpkg-shlibdeps; the
unpacked programs run and answer with the documented exit statuses.

Needs PT_CPACK (the cpack program) and PT_CPACK_CONFIG (the build tree's
CPackConfig.cmake), set by CTest, besides the variables of e2e_support.
"""

import filecmp
import glob
import os
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import required_path


class DebianPackage(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        for tool in ("dpkg-deb", "dpkg-shlibdeps"):
            if shutil.which(tool) is None:
                raise AssertionError(f"{tool} is missing: install dpkg-dev")
        cls.work = tempfile.mkdtemp(prefix="pt-package-")
        proc = subprocess.run(
            [required_path("PT_CPACK"), "--config", required_path("PT_CPACK_CONFIG"),
             "-B", cls.work],
            capture_output=True, text=True, timeout=150)
        if proc.returncode != 0:
            raise AssertionError(
                f"cpack failed ({proc.returncode}):\n{proc.stdout}\n{proc.stderr}")
        packages = glob.glob(os.path.join(cls.work, "*.deb"))
        if len(packages) != 1:
            raise AssertionError(f"expected one .deb, cpack made {packages}:\n{proc.stdout}")
        cls.deb = packages[0]
        cls.root = os.path.join(cls.work, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True, timeout=60)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True,
                              text=True, check=True, timeout=30).stdout.strip()

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "pintally-sheets")
        self.assertRegex(self.field("Version"), r"^\d+\.\d+\.\d+$")
        self.assertTrue(self.field("Maintainer"))
        depends = self.field("Depends")
        for library in ("libc6", "libncursesw6", "libstdc++6"):
            self.assertIn(library, depends, "dependencies should come from the binaries")

    def test_contents(self):
        usr = os.path.join(self.root, "usr")
        for program in ("ptsheet", "ptlaunch"):
            path = os.path.join(usr, "bin", program)
            self.assertTrue(os.access(path, os.X_OK), f"{path} is not an executable")
            self.assertTrue(os.path.isfile(os.path.join(usr, "share/man/man1", program + ".1")))
        demo = required_path("PT_DEMO_DIR")
        installed = os.path.join(usr, "share/pintally/demo")
        names = sorted(os.listdir(demo))
        self.assertEqual(sorted(os.listdir(installed)), names)
        _, mismatch, errors = filecmp.cmpfiles(demo, installed, names, shallow=False)
        self.assertEqual(mismatch + errors, [], "the demo league is installed unchanged")

    def test_installed_programs_run(self):
        # program, arguments, expected status, expected text (on stdout or stderr)
        cases = [
            ("ptsheet", ["--version"], 0, "ptsheet Version 1.1"),
            ("ptlaunch", ["--version"], 0, "ptlaunch Version 1.0"),
            ("ptsheet", ["--help"], 0, "Usage: ptsheet"),
            ("ptlaunch", ["--frobnicate"], 2, "Usage: ptlaunch"),
            ("ptsheet", [], 1, "needs a terminal"),  # stdin and stdout are not a terminal
        ]
        for program, args, status, text in cases:
            with self.subTest(program=program, args=args):
                proc = subprocess.run([os.path.join(self.root, "usr/bin", program), *args],
                                      stdin=subprocess.DEVNULL, capture_output=True,
                                      text=True, timeout=30)
                self.assertEqual(proc.returncode, status, proc.stderr)
                self.assertIn(text, proc.stdout + proc.stderr)


if __name__ == "__main__":
    unittest.main()
