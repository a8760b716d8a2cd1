"""The Debian package: built with cpack from the build tree, unpacked into a
scratch root (dpkg-deb -x), holding the programs, their compressed manual
pages, the demo league, the copyright, changelog and description of the
league files, desktop entries that desktop-file-validate accepts and that
start the programs in the user's league folder (run with a fresh HOME in
tmux),
ptsheet's bash completion and its print module, with its library
dependencies worked out by dpkg-shlibdeps; lintian finds no error or
warning in it; the unpacked programs run and answer with the documented
exit statuses, and the unpacked ptsheet makes a PDF through the unpacked
module.

Needs PT_CPACK (the cpack program) and PT_CPACK_CONFIG (the build tree's
CPackConfig.cmake), set by CTest, besides the variables of e2e_support.
"""

import filecmp
import glob
import gzip
import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

from e2e_support import answer, project_version, required_path
from tmux_driver import Terminal

# The script the desktop entries start the programs through.
IN_LEAGUE = "/usr/libexec/pintally/pintally-in-league"


class DebianPackage(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        for tool, package in (("dpkg-deb", "dpkg-dev"), ("dpkg-shlibdeps", "dpkg-dev"),
                              ("lintian", "lintian"),
                              ("desktop-file-validate", "desktop-file-utils")):
            if shutil.which(tool) is None:
                raise AssertionError(f"{tool} is missing: install {package}")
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
        for library in ("libc6", "libncursesw6", "libstdc++6", "libcairo2", "libpango-1.0-0",
                        "libcups2", "libtomlplusplus3", "fonts-dejavu-core"):
            self.assertIn(library, depends, "dependencies should come from the binaries")
        self.assertEqual(self.field("Recommends"), "bash-completion", "it loads the completion")

    def test_contents(self):
        usr = os.path.join(self.root, "usr")
        docs = os.path.join(os.path.dirname(required_path("PT_DEMO_DIR")), "docs")
        for program in ("ptsheet", "ptlaunch"):
            path = os.path.join(usr, "bin", program)
            self.assertTrue(os.access(path, os.X_OK), f"{path} is not an executable")
            # The docs' page with the project's version on its .TH line.
            with gzip.open(os.path.join(usr, "share/man/man1", program + ".1.gz"), "rb") as page, \
                 open(os.path.join(docs, program + ".1.in"), "rb") as source:
                self.assertEqual(page.read(),
                                 source.read().replace(b"@PROJECT_VERSION@",
                                                       project_version().encode()),
                                 f"{program}(1) is the docs' page")
        with gzip.open(os.path.join(usr, "share/doc/pintally-sheets/league-files.md.gz"),
                       "rb") as doc, open(os.path.join(docs, "league-files.md"), "rb") as source:
            self.assertEqual(doc.read(), source.read(), "the docs' league-files.md")
        self.assertTrue(os.path.isfile(os.path.join(usr, "share/bash-completion/completions/ptsheet")))
        demo = required_path("PT_DEMO_DIR")
        installed = os.path.join(usr, "share/pintally/demo")
        names = sorted(os.listdir(demo))
        self.assertEqual(sorted(os.listdir(installed)), names)
        _, mismatch, errors = filecmp.cmpfiles(demo, installed, names, shallow=False)
        self.assertEqual(mismatch + errors, [], "the demo league is installed unchanged")

    def test_lintian_finds_no_error_or_warning(self):
        proc = subprocess.run(["lintian", "--info", self.deb], capture_output=True, text=True,
                              timeout=150)
        faults = [line for line in proc.stdout.splitlines() if line.startswith(("E:", "W:"))]
        self.assertEqual(faults, [], proc.stdout)
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)

    def test_desktop_entries(self):
        folder = os.path.join(self.root, "usr/share/applications")
        self.assertEqual(sorted(os.listdir(folder)), ["ptlaunch.desktop", "ptsheet.desktop"])
        for name in os.listdir(folder):
            with self.subTest(entry=name):
                path = os.path.join(folder, name)
                proc = subprocess.run(["desktop-file-validate", path], capture_output=True,
                                      text=True, timeout=30)
                self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
                self.assertEqual(proc.stdout.strip(), "", "no hint or warning either")
                with open(path, encoding="utf-8") as entry:
                    lines = entry.read().splitlines()
                # The program, started in the user's league folder.
                for line in ("Terminal=true", "Categories=Office;",
                             f"Exec={IN_LEAGUE} {name[:-8]}"):
                    self.assertIn(line, lines)
        script = os.path.join(self.root, IN_LEAGUE.lstrip("/"))
        self.assertEqual(os.stat(script).st_mode & 0o777, 0o755)

    def entry_command(self, program):
        """The Exec line of the program's desktop entry, its script in the unpacked root."""
        with open(os.path.join(self.root, "usr/share/applications", program + ".desktop"),
                  encoding="utf-8") as entry:
            exec_line = next(line for line in entry.read().splitlines()
                             if line.startswith("Exec="))
        argv = shlex.split(exec_line[len("Exec="):])
        return [os.path.join(self.root, argv[0].lstrip("/"))] + argv[1:]

    def start_from_desktop(self, program, home, **env):
        """The desktop entry's command in a terminal with HOME home, from /."""
        t = Terminal(self.entry_command(program), cwd="/", env={"HOME": home, **env})
        self.addCleanup(t.close)
        return t

    def reaches_print_menu(self, t):
        """ptsheet finds the demo league in the folder it was started in."""
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        answer(t, "FILENAME:", "DEMO")
        t.wait_for("SELECT OUTPUT DEVICE")

    def assertHoldsTheDemo(self, folder):
        demo = os.path.join(self.root, "usr/share/pintally/demo")
        names = sorted(os.listdir(demo))
        self.assertEqual(sorted(os.listdir(folder)), names, "the demo's files, not nested")
        _, mismatch, errors = filecmp.cmpfiles(demo, folder, names, shallow=False)
        self.assertEqual(mismatch + errors, [])

    def test_desktop_entries_open_the_league_folder(self):
        """A fresh HOME: the folder is made with the demo league and the program
        runs in it; a setting names another folder, which must be there; a
        folder there already is used as it is."""
        home = tempfile.mkdtemp(prefix="home-", dir=self.work)
        t = self.start_from_desktop("ptsheet", home)
        self.reaches_print_menu(t)
        self.assertHoldsTheDemo(os.path.join(home, "league"))
        t.close()

        # The settings: the config file, and the variable over it.
        config = os.path.join(home, ".config/pintally")
        os.makedirs(config)
        with open(os.path.join(config, "league-folder"), "w") as setting:
            setting.write("~/leagues/spring 2027\n")
        for env, folder in (({}, "leagues/spring 2027"),
                            ({"PT_LEAGUE_FOLDER": os.path.join(home, "tuesday")}, "tuesday")):
            with self.subTest(folder=folder):
                # A folder the setting names is never made: the user makes it.
                shutil.copytree(os.path.join(self.root, "usr/share/pintally/demo"),
                                os.path.join(home, folder))
                t = self.start_from_desktop("ptsheet", home, **env)
                self.reaches_print_menu(t)
                self.assertHoldsTheDemo(os.path.join(home, folder))
                t.close()

        # The user's own folder: nothing in it replaced, nothing added.
        league = os.path.join(home, "league")
        with open(os.path.join(league, "WEEK1.csv"), "w") as own:
            own.write("her own schedule\n")
        os.remove(os.path.join(league, "DEMO.BDA"))
        before = sorted(os.listdir(league))
        t = self.start_from_desktop("ptlaunch", home, PT_LEAGUE_FOLDER="league")
        t.wait_for("PRESS RETURN TO START")
        t.send_keys("Enter")
        t.wait_for("PRESS 'ENTER' TO SELECT, 'ESC' TO EXIT")
        t.send_keys("Escape")
        self.assertEqual(t.wait_exit(), 0)
        self.assertEqual(sorted(os.listdir(league)), before)
        with open(os.path.join(league, "WEEK1.csv")) as own:
            self.assertEqual(own.read(), "her own schedule\n")

    def test_a_league_folder_that_is_no_folder_is_reported_until_return(self):
        home = tempfile.mkdtemp(prefix="home-", dir=self.work)
        with open(os.path.join(home, "league"), "w") as stray:
            stray.write("not a folder\n")
        t = self.start_from_desktop("ptlaunch", home)
        t.wait_for("is not a folder")
        # The message names the folder; a long path wraps at the 80th column.
        self.assertIn(f"the league folder {home}/league is not a folder",
                      "".join(line.ljust(t.width) for line in t.lines()))
        t.wait_for("Press RETURN to close this window.")
        self.assertIsNone(t.exit_status())
        t.send_keys("Enter")
        self.assertEqual(t.wait_exit(), 1)
        with open(os.path.join(home, "league")) as stray:
            self.assertEqual(stray.read(), "not a folder\n")

    def test_installed_programs_run(self):
        # program, arguments, expected status, expected text (on stdout or stderr)
        cases = [
            ("ptsheet", ["--version"], 0, f"ptsheet Version {project_version()}\n"),
            ("ptlaunch", ["--version"], 0, f"ptlaunch Version {project_version()}\n"),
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


    def test_the_print_module_is_shipped_and_found(self):
        module = os.path.join(self.root, "usr/libexec/pintally/pintally-print.so")
        self.assertTrue(os.path.isfile(module), "the print module is in the package")
        self.assertEqual(os.stat(module).st_mode & 0o777, 0o644)
        league = os.path.join(self.work, "league")
        shutil.copytree(os.path.join(self.root, "usr/share/pintally/demo"), league)
        # A sanitizer build's PDF: the font caches pango and fontconfig keep are no leaks of ours.
        leaks = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "font_leaks.supp")
        proc = subprocess.run([os.path.join(self.root, "usr/bin/ptsheet"), "--league", "DEMO",
                               "--schedule", "WEEK1.csv", "--output", "WEEK1.pdf"], cwd=league,
                              env=dict(os.environ, LSAN_OPTIONS="suppressions=" + leaks),
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=60)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        with open(os.path.join(league, "WEEK1.pdf"), "rb") as pdf:
            self.assertEqual(pdf.read(5), b"%PDF-")


if __name__ == "__main__":
    unittest.main()
