"""scripts/install-deps.sh among stand-ins for dpkg-query, id, apt-get and
sudo: it calls apt-get only for packages dpkg-query reports missing, as root
directly, else through sudo, else it prints the command to run as root and
fails; its build list (what scripts/run-demo.sh installs) holds the libraries
the programs link and none of the test toolchain, which the full list (what
scripts/run-tests.sh installs) adds.

Needs PT_INSTALL_DEPS (the script), set by CTest.
"""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

from e2e_support import required_path

# Stand-ins: each notes its call in $CALLS. dpkg-query reports the packages
# of $MISSING as not installed and every other as installed.
FAKES = {
    "dpkg-query": """
pkg="${!#}"
echo "dpkg-query $pkg" >> "$CALLS"
for m in $MISSING; do [ "$m" = "$pkg" ] && exit 1; done
printf 'install ok installed'
""",
    "id": 'echo "$FAKE_UID"',
    "apt-get": 'echo "apt-get $*" >> "$CALLS"',
    "sudo": 'echo "sudo $*" >> "$CALLS"',
}

BUILD = ["cmake", "ninja-build", "g++", "pkg-config", "libncurses-dev", "libcups2-dev",
         "libcairo2-dev", "libpango1.0-dev", "libfontconfig-dev", "libpaper-dev",
         "libtomlplusplus-dev"]
TEST_TOOLCHAIN = ["clang", "libgtest-dev", "libgmock-dev", "libfuzzer-14-dev",
                  "libclang-rt-14-dev", "cups", "tmux", "python3-pyte", "lintian"]


class InstallDeps(unittest.TestCase):

    def setUp(self):
        self.script = required_path("PT_INSTALL_DEPS")
        self.work = tempfile.mkdtemp(prefix="pt-deps-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    @classmethod
    def setUpClass(cls):
        # The system's commands but sudo, so that a machine with sudo can
        # stand for one without it.
        cls.tools = tempfile.mkdtemp(prefix="pt-deps-tools-")
        for folder in ("/usr/bin", "/bin"):
            for name in os.listdir(folder):
                link = os.path.join(cls.tools, name)
                if name != "sudo" and not os.path.lexists(link):
                    os.symlink(os.path.join(folder, name), link)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tools, ignore_errors=True)

    def run_script(self, arguments, missing, uid, sudo):
        """(exit status, stderr, calls noted) of the script with the stand-ins
        first on PATH (sudo among them or not)."""
        fakes = tempfile.mkdtemp(dir=self.work)
        for name, body in FAKES.items():
            if name == "sudo" and not sudo:
                continue
            path = os.path.join(fakes, name)
            with open(path, "w") as f:
                f.write("#!/bin/bash\n" + body)
            os.chmod(path, stat.S_IRWXU)
        calls = os.path.join(fakes, "calls")
        open(calls, "w").close()
        proc = subprocess.run(["/bin/bash", self.script, *arguments], capture_output=True,
                              text=True, timeout=30,
                              env={"PATH": f"{fakes}:{self.tools}", "CALLS": calls, "MISSING": " ".join(missing),
                                   "FAKE_UID": str(uid)})
        with open(calls) as f:
            return proc.returncode, proc.stderr, f.read().splitlines()

    @staticmethod
    def installs(calls):
        return [c for c in calls if not c.startswith("dpkg-query ")]

    def test_apt_get_only_for_missing_packages_and_only_as_root(self):
        # what is missing, uid, sudo there, expected status, how apt-get is called
        cases = [
            ([], 1000, False, 0, None),
            (["g++", "libpaper-dev"], 0, False, 0, "apt-get"),
            (["g++", "libpaper-dev"], 1000, True, 0, "sudo"),
            (["g++", "libpaper-dev"], 1000, False, 1, None),
        ]
        for missing, uid, sudo, status, called in cases:
            with self.subTest(missing=missing, uid=uid, sudo=sudo):
                code, stderr, calls = self.run_script(["build"], missing, uid, sudo)
                self.assertEqual(code, status, stderr)
                installs = self.installs(calls)
                if called is None:
                    self.assertEqual(installs, [])
                else:
                    self.assertEqual(len(installs), 2, installs)
                    update, install = installs
                    self.assertTrue(all(c.startswith(called + " ") for c in installs), installs)
                    self.assertIn("apt-get update", update)
                    self.assertIn("apt-get install", install)
                    self.assertTrue(install.endswith(" g++ libpaper-dev"), install)
                if status != 0:
                    self.assertIn("apt-get update && apt-get install --no-install-recommends "
                                  "g++ libpaper-dev", stderr, "the command to run as root")

    def test_the_build_list_leaves_out_the_test_toolchain_which_the_full_list_adds(self):
        asked = {}
        for arguments in (["build"], []):
            code, stderr, calls = self.run_script(arguments, [], 0, False)
            self.assertEqual(code, 0, stderr)
            asked[" ".join(arguments) or "all"] = {c.split()[1] for c in calls}
        self.assertLessEqual(set(BUILD), asked["build"])
        self.assertEqual(asked["build"] & set(TEST_TOOLCHAIN), set())
        self.assertLessEqual(asked["build"] | set(TEST_TOOLCHAIN), asked["all"])


if __name__ == "__main__":
    unittest.main()
