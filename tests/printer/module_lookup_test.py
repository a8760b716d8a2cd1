"""ptsheet and its print module as files: ptsheet and ptlaunch link no print
library; ptsheet finds the module relative to its own file (../libexec/
pintally/ beside its folder), and when the module there is missing or is
not a module, the command-line form's --output FILE.pdf and --printer fail
with the device fault that names the module's file and the loader's words,
while the rest of the program is untouched.

Needs PT_PTSHEET, PT_PTLAUNCH, PT_PRINT_MODULE (the built module),
PT_DEMO_DIR and PT_VERSION (the project's version), set by CTest.
"""

import os
import shutil
import subprocess
import tempfile
import unittest

PRINT_LIBRARIES = ("libcups", "libcairo", "libpango", "libfontconfig", "libpaper")
# A sanitizer build's PDF: the font caches pango and fontconfig keep are no leaks of ours.
FONT_LEAKS = "suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                            "font_leaks.supp")


def required_path(variable):
    path = os.environ.get(variable)
    if not path or not os.path.exists(path):
        raise AssertionError(f"{variable} must name an existing path; run through ctest")
    return path


def required_path_or_none(variable):
    """A path CTest gives that need not exist."""
    path = os.environ.get(variable)
    if not path:
        raise AssertionError(f"{variable} must be set; run through ctest")
    return path


def needed(program):
    """The shared libraries a program's file names (its DT_NEEDED entries)."""
    out = subprocess.run(["readelf", "-d", program], capture_output=True, text=True,
                         check=True, timeout=30).stdout
    return [line.split("[", 1)[1].rstrip("]") for line in out.splitlines()
            if "(NEEDED)" in line]


class ModuleLookup(unittest.TestCase):

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="pt-module-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        # An installed layout: PREFIX/bin/ptsheet and PREFIX/libexec/pintally/.
        self.bin = os.path.join(self.work, "bin")
        self.modules = os.path.join(self.work, "libexec", "pintally")
        self.module = os.path.join(self.modules, "pintally-print.so")
        os.makedirs(self.bin)
        self.ptsheet = shutil.copy(required_path("PT_PTSHEET"), self.bin)
        self.league = os.path.join(self.work, "league")
        shutil.copytree(required_path("PT_DEMO_DIR"), self.league)

    def run_sheet(self, *args, wrap=()):
        env = {k: v for k, v in os.environ.items()
               if k not in ("PT_PRINTER_DEVICE", "PRINTER", "LPDEST")}
        env["LSAN_OPTIONS"] = FONT_LEAKS
        return subprocess.run([*wrap, self.ptsheet, "--league", "DEMO", "--schedule",
                               "WEEK1.csv", *args], cwd=self.league, env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=60)

    def test_the_programs_link_no_print_library(self):
        for program in (required_path("PT_PTSHEET"), required_path("PT_PTLAUNCH")):
            with self.subTest(program=os.path.basename(program)):
                libraries = needed(program)
                self.assertIn("libncursesw.so.6", libraries)
                self.assertEqual([lib for lib in libraries if lib.startswith(PRINT_LIBRARIES)],
                                 [])
        self.assertTrue(any(lib.startswith("libcups") for lib in
                            needed(required_path("PT_PRINT_MODULE"))))

    def test_the_module_beside_the_program_makes_the_pdf(self):
        os.makedirs(self.modules)
        shutil.copy(required_path("PT_PRINT_MODULE"), self.module)
        proc = self.run_sheet("--output", "NIGHT.pdf")
        self.assertEqual(proc.returncode, 0, proc.stderr)
        with open(os.path.join(self.league, "NIGHT.pdf"), "rb") as pdf:
            self.assertEqual(pdf.read(5), b"%PDF-")

    def test_a_module_that_cannot_be_used_is_a_device_fault_at_the_print(self):
        cases = [("no module", None, "cannot open shared object file: No such file or directory"),
                 ("a file that is not a module", b"x" * 200, "invalid ELF header")]
        for what, contents, words in cases:
            if contents is not None:
                os.makedirs(self.modules, exist_ok=True)
                with open(self.module, "wb") as f:
                    f.write(contents)
            fault = f"DEVICE FAULT: {self.module}: {words}"
            with self.subTest(what, output="FILE.pdf"):
                proc = self.run_sheet("--output", "NIGHT.pdf")
                self.assertEqual(proc.returncode, 1, proc.stderr)
                self.assertEqual(proc.stderr, f"ptsheet: NIGHT.pdf: {fault}\n")
                self.assertFalse(os.path.exists(os.path.join(self.league, "NIGHT.pdf")))
            for option, named in (("--printer", "printer"), ("--printer=OFFICE", "printer OFFICE")):
                with self.subTest(what, output=option):
                    proc = self.run_sheet(option)
                    self.assertEqual(proc.returncode, 1, proc.stderr)
                    self.assertEqual(proc.stderr, f"ptsheet: {named}: {fault}\n")
            with self.subTest(what, output="FILE.CAP"):  # what needs no module still works
                proc = self.run_sheet("--output", "NIGHT.CAP")
                self.assertEqual(proc.returncode, 0, proc.stderr)
                version = subprocess.run([self.ptsheet, "--version"], capture_output=True,
                                         text=True, timeout=30)
                self.assertEqual((version.returncode, version.stdout),
                                 (0, f"ptsheet Version {os.environ['PT_VERSION']}\n"))

    def test_a_module_that_is_unsafe_or_cut_short_is_refused_before_it_is_opened(self):
        def cut_short():
            with open(self.module, "r+b") as f:
                f.truncate(os.path.getsize(self.module) // 2)
            return f"shorter ({os.path.getsize(self.module)} bytes) than its ELF headers say"

        def writable_by_all():
            os.chmod(self.module, 0o666)
            return "may be written by others than its owner (mode 666)"

        def in_a_folder_all_may_write():
            os.chmod(self.modules, 0o777)
            return f"its folder {self.modules} (mode 777) may be written by others than its owner"

        def a_fifo():
            os.unlink(self.module)
            os.mkfifo(self.module)
            return "not a regular file"

        for plant in (cut_short, writable_by_all, in_a_folder_all_may_write, a_fifo):
            with self.subTest(plant.__name__):
                os.makedirs(self.modules, exist_ok=True)
                os.chmod(self.modules, 0o755)
                if os.path.lexists(self.module):
                    os.unlink(self.module)
                shutil.copy(required_path("PT_PRINT_MODULE"), self.module)
                os.chmod(self.module, 0o644)
                reason = plant()
                proc = self.run_sheet("--output", "NIGHT.pdf")
                self.assertEqual((proc.returncode, proc.stderr),
                                 (1, f"ptsheet: NIGHT.pdf: DEVICE FAULT: {self.module}: "
                                     f"{reason}; not loaded\n"))
                self.assertFalse(os.path.exists(os.path.join(self.league, "NIGHT.pdf")))

    def test_without_proc_the_module_is_the_installed_one_never_one_near_the_current_folder(self):
        installed = required_path_or_none("PT_PRINT_MODULE_INSTALLED")
        if os.path.exists(installed):
            self.skipTest(f"a module is installed at {installed}")
        # Where a path relative to the current folder (the league's) would find one.
        os.makedirs(self.modules)
        shutil.copy(required_path("PT_PRINT_MODULE"), self.module)
        # An empty /proc but for the one file a sanitizer build's runtime reads
        # its options from: its leak check cannot work without /proc.
        script = ('mount -t tmpfs none /proc && mkdir /proc/self && '
                  'printf "ASAN_OPTIONS=detect_leaks=0\\0" > /proc/self/environ && exec "$@"')
        probe = subprocess.run(["unshare", "-m", "sh", "-c", script, "sh", "true"],
                               capture_output=True, text=True, timeout=30)
        if probe.returncode != 0:
            self.skipTest(f"cannot hide /proc here: {probe.stderr.strip()}")
        hidden = ["unshare", "-m", "sh", "-c", script, "sh"]
        proc = self.run_sheet("--output", "NIGHT.pdf", wrap=hidden)
        # A sanitizer build's runtime warns of the missing /proc on its own lines.
        said = [line for line in proc.stderr.splitlines(True) if not line.startswith("==")]
        self.assertEqual((proc.returncode, said),
                         (1, [f"ptsheet: NIGHT.pdf: DEVICE FAULT: {installed}: cannot open shared "
                              "object file: No such file or directory\n"]))
        proc = self.run_sheet("--output", "NIGHT.CAP", wrap=hidden)
        self.assertEqual(proc.returncode, 0, proc.stderr)


if __name__ == "__main__":
    unittest.main()
