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

    def run_sheet(self, *args):
        env = {k: v for k, v in os.environ.items()
               if k not in ("PT_PRINTER_DEVICE", "PRINTER", "LPDEST")}
        env["LSAN_OPTIONS"] = FONT_LEAKS
        return subprocess.run([self.ptsheet, "--league", "DEMO", "--schedule",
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


if __name__ == "__main__":
    unittest.main()
