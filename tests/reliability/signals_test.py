"""The terminal after a signal, in a pseudo-terminal of the test's own.

Both programs are started on a fresh pseudo-terminal (TERM=xterm, 80 x 25,
UTF-8) and ended by Ctrl-C, SIGTERM, SIGHUP and SIGSEGV at a prompt; PTSHEET
also while F1 holds a screen run, PTLAUNCH also while it waits for a program
it started. Each time the program must end by that signal, and leave the
terminal as it found it: the same settings (tcgetattr), the cursor shown and
the normal screen back.

What becomes of a program the launcher started when the launcher is ended
by SIGTERM or SIGHUP: it ends too. The launcher is the program the operator
started; a program of the suite it runs on the same terminal must not stay
behind, holding the terminal in its own modes, once the launcher is gone.
Where the launcher leads its terminal session, the hang-up the terminal gives
the foreground group when its leader ends sees to it. Under a shell it does
not: there the launcher hands the signal on to the program and waits for it
(as a shell does with its jobs on a hang-up) before it restores the terminal
and ends.

Signals that were ignored when a program started (nohup, a script's
background job) stay ignored: at the sheet maker's prompt, and while the
command-line form writes its file.

Run: PT_PTSHEET=... PT_PTLAUNCH=... PT_DEMO_DIR=... python3 signals_test.py
"""

import fcntl
import os
import re
import resource
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
import unittest

PTSHEET = os.environ.get("PT_PTSHEET", "")
PTLAUNCH = os.environ.get("PT_PTLAUNCH", "")
DEMO_DIR = os.environ.get("PT_DEMO_DIR", "")
TIMEOUT = 10.0

F1, F2 = b"\x1bOP", b"\x1bOQ"


# CSI sequences, character set choices, single-character escapes and OSC.
ESCAPE = re.compile(rb"\x1b(\[[0-?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[78=>cDEHM]|\][^\x07]*\x07)")


class Screen:
    """Just enough of a terminal for what curses sends to an xterm: the text
    of each cell, the cursor, its visibility and the alternate screen."""

    def __init__(self, rows=25, cols=80):
        self.rows, self.cols = rows, cols
        self.normal = self._blank()
        self.alternate = self._blank()
        self.on_alternate = False
        self.cursor_visible = True
        self.row = self.col = 0
        self.saved = (0, 0)
        self.last_char = " "
        self.pending = b""

    def _blank(self):
        return [[" "] * self.cols for _ in range(self.rows)]

    @property
    def cells(self):
        return self.alternate if self.on_alternate else self.normal

    def text(self):
        return "\n".join("".join(r) for r in self.cells)

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                m = ESCAPE.match(data, i)
                if not m:
                    if len(data) - i < 64:
                        self.pending = data[i:]
                        return
                    i += 1
                    continue
                self._escape(m.group(1))
                i = m.end()
            elif b < 0x20:
                self._control(b)
                i += 1
            else:
                n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                if i + n > len(data):
                    self.pending = data[i:]
                    return
                self._put(data[i:i + n].decode("utf-8", "replace"))
                i += n

    def _put(self, ch):
        if self.col >= self.cols:
            self.col = 0
            self._down()
        self.cells[self.row][self.col] = ch
        self.last_char = ch
        self.col += 1

    def _down(self):
        if self.row == self.rows - 1:
            self.cells.pop(0)
            self.cells.append([" "] * self.cols)
        else:
            self.row += 1

    def _control(self, b):
        if b == 0x0D:
            self.col = 0
        elif b == 0x0A:
            self._down()
        elif b == 0x08:
            self.col = max(0, self.col - 1)
        elif b == 0x09:
            self.col = min(self.cols - 1, (self.col // 8 + 1) * 8)

    def _escape(self, seq):
        if seq == b"7":
            self.saved = (self.row, self.col)
        elif seq == b"8":
            self.row, self.col = self.saved
        elif seq == b"M":
            self.row = max(0, self.row - 1)
        elif seq == b"c":
            self.__init__(self.rows, self.cols)
        elif seq.startswith(b"["):
            self._csi(seq[1:-1].decode(), chr(seq[-1]))

    def _csi(self, params, final):
        private = params.startswith("?")
        fields = params.lstrip("?").split(";") if params else []
        nums = [int(p) if p.isdigit() else 0 for p in fields]
        n = nums[0] if nums and nums[0] else 1
        if private and final in "hl":
            for p in nums:
                if p == 25:
                    self.cursor_visible = final == "h"
                elif p in (47, 1047, 1049):
                    self.on_alternate = final == "h"
                    if final == "h":
                        self.alternate = self._blank()
        elif final in "Hf":
            self.row = min(self.rows, max(1, nums[0] if nums and nums[0] else 1)) - 1
            self.col = min(self.cols, max(1, nums[1] if len(nums) > 1 and nums[1] else 1)) - 1
        elif final == "A":
            self.row = max(0, self.row - n)
        elif final == "B":
            self.row = min(self.rows - 1, self.row + n)
        elif final == "C":
            self.col = min(self.cols - 1, self.col + n)
        elif final == "D":
            self.col = max(0, self.col - n)
        elif final == "d":
            self.row = min(self.rows, n) - 1
        elif final == "G":
            self.col = min(self.cols, n) - 1
        elif final == "K":
            mode = nums[0] if nums else 0
            r = self.cells[self.row]
            span = {0: range(self.col, self.cols), 1: range(0, self.col + 1)}
            for c in span.get(mode, range(self.cols)):
                r[c] = " "
        elif final == "J":
            mode = nums[0] if nums else 0
            rows = {0: range(self.row + 1, self.rows), 1: range(0, self.row)}
            for r in rows.get(mode, range(self.rows)):
                self.cells[r] = [" "] * self.cols
            if mode == 0:
                self._csi("0", "K")
        elif final == "X":
            for c in range(self.col, min(self.cols, self.col + n)):
                self.cells[self.row][c] = " "
        elif final == "b":
            for _ in range(n):
                self._put(self.last_char)
        elif final == "@":
            r = self.cells[self.row]
            r[self.col:self.col] = [" "] * n
            del r[self.cols:]
        elif final == "P":
            r = self.cells[self.row]
            del r[self.col:self.col + n]
            r.extend([" "] * (self.cols - len(r)))


class Terminal:
    """A program on a pseudo-terminal of its own, as its session leader."""

    def __init__(self, argv, cwd, rows=25, cols=80, ignored=(), data_limit=None):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.settings_before = termios.tcgetattr(self.slave)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm",
               "LANG": "C.UTF-8", "HOME": cwd}
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]

        def child_setup():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # no core files from the crashes
            for sig in ignored:  # as nohup or a script's background job starts it
                signal.signal(sig, signal.SIG_IGN)
            if data_limit is not None:
                resource.setrlimit(resource.RLIMIT_DATA, (data_limit, data_limit))

        self.proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=self.slave, stdout=self.slave,
                                     stderr=self.slave, preexec_fn=child_setup, close_fds=True)
        self.screen = Screen(rows, cols)
        self.output = bytearray()

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass

    def pump(self, wait=0.05):
        while True:
            ready, _, _ = select.select([self.master], [], [], wait)
            if not ready:
                return
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            self.output += data
            self.screen.feed(data)
            wait = 0.0

    def settle(self, seconds):
        """Reads everything the program writes for that long."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.pump(max(0.0, deadline - time.monotonic()))

    def send(self, data):
        os.write(self.master, data)

    def wait_for(self, text, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.pump()
            if text in self.screen.text():
                return
            if self.proc.poll() is not None:
                break
        raise AssertionError(f"{text!r} did not appear; the screen:\n{self.screen.text()}")

    def wait_exit(self, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.pump()
            if self.proc.poll() is not None:
                self.pump()
                return self.proc.returncode
        raise AssertionError(f"the program did not end; the screen:\n{self.screen.text()}")


def write_long_league(folder, bowlers=1000000):
    """LONG: one team, PIN PALS, of many bowlers, so that its sheet on the
    screen takes a while."""
    with open(os.path.join(folder, "LONG.LDA"), "wb") as f:
        f.write(b'"LONG LEAGUE",1,%d\r\nPIN PALS,,,,\r\n' % bowlers)
    with open(os.path.join(folder, "LONG.BDA"), "wb") as f:
        f.write(b"".join(b"B%d,X,,PIN PALS,,,150,,,,\r\n" % i for i in range(bowlers)))


def league_folder():
    folder = tempfile.mkdtemp(prefix="pt-signals-")
    for name in ("DEMO.LDA", "DEMO.BDA"):
        shutil.copy(os.path.join(DEMO_DIR, name), folder)
    return folder


class SignalsRestoreTheTerminal(unittest.TestCase):

    def setUp(self):
        self.folder = league_folder()
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def start(self, *argv):
        t = Terminal(list(argv), self.folder)
        self.addCleanup(t.close)
        return t

    def assertRestored(self, t, status, sig, mark):
        """Ended by sig, the settings as before, the cursor shown and the
        normal screen back in what was written from mark on."""
        self.assertEqual(status, -sig, f"exit status {status}, wanted the signal {sig} "
                         f"(shell status {128 + sig}); the screen:\n{t.screen.text()}")
        self.assertEqual(termios.tcgetattr(t.slave), t.settings_before, "terminal settings changed")
        after = bytes(t.output[mark:])
        self.assertIn(b"\x1b[?25h", after, "the cursor was not shown again")
        self.assertIn(b"\x1b[?1049l", after, "the normal screen was not put back")
        self.assertTrue(t.screen.cursor_visible)
        self.assertFalse(t.screen.on_alternate)

    def to_league_prompt(self, t):
        t.wait_for("PRESS RETURN TO START")
        t.send(b"\r")
        t.wait_for("FILENAME:")

    def to_master_menu(self, t):
        t.wait_for("PRESS RETURN TO START")
        t.send(b"\r")
        t.wait_for("PINTALLY MASTER MENU")

    def end_by(self, t, how):
        t.pump()
        mark = len(t.output)
        if how == "Ctrl-C":
            t.send(b"\x03")
            sig = signal.SIGINT
        else:
            sig = getattr(signal, how)
            os.kill(t.proc.pid, sig)
        return t.wait_exit(), sig, mark

    WAYS = ("Ctrl-C", "SIGTERM", "SIGHUP", "SIGSEGV")

    def test_sheet_maker_at_the_league_prompt(self):
        for how in self.WAYS:
            with self.subTest(how):
                t = self.start(PTSHEET)
                self.to_league_prompt(t)
                t.send(b"DEM")
                self.assertRestored(t, *self.end_by(t, how))

    def test_launcher_in_the_master_menu(self):
        for how in self.WAYS:
            with self.subTest(how):
                t = self.start(PTLAUNCH)
                self.to_master_menu(t)
                self.assertRestored(t, *self.end_by(t, how))

    def pause_screen_run(self, t):
        """A long screen run (one team of many bowlers), held by F1 while its
        rows scroll by. F1 must come while the sheet is being written (before
        that it is an ordinary key): as soon as bowler rows show, the program
        is stopped, F1 typed, and the program let go on."""
        write_long_league(self.folder)
        self.to_league_prompt(t)
        t.send(b"LONG\r")
        t.wait_for("SELECT OUTPUT DEVICE", 60)
        t.send(b"3")
        t.wait_for("TEAM 1 NAME:")
        t.send(b"PIN PALS\r")
        t.wait_for("LANE NUMBER:")
        t.send(b"\r")
        t.wait_for("TEAM 2 NAME:")
        t.send(b"\r")
        t.wait_for("ROUND AVERAGES")
        t.send(b"\r")
        t.wait_for("SORT BY AVERAGE")
        t.send(b"N\r")
        t.wait_for("'A' FOR ABORT, OTHER TO PRINT")
        t.send(b"\r")
        deadline = time.monotonic() + TIMEOUT
        while not re.search(r"B\d+, X", t.screen.text()) and time.monotonic() < deadline:
            t.pump(0.001)
        os.kill(t.proc.pid, signal.SIGSTOP)
        t.send(F1)
        os.kill(t.proc.pid, signal.SIGCONT)
        t.settle(0.5)
        held = t.screen.text()
        t.settle(0.5)
        self.assertNotIn("EXIT PROGRAM", t.screen.text(), "the output was not held")
        self.assertEqual(t.screen.text(), held, "the screen changed during the pause")
        self.assertRegex(held, r"B\d+, X")  # bowler rows stand on the screen
        self.assertIsNone(t.proc.poll())
        return held

    def test_sheet_maker_paused_by_f1(self):
        for how in self.WAYS:
            with self.subTest(how):
                t = self.start(PTSHEET)
                self.pause_screen_run(t)
                self.assertRestored(t, *self.end_by(t, how))

    def test_a_disk_run_ended_by_a_signal_keeps_last_weeks_file(self):
        """A long disk run over last week's sheet file, ended while it writes:
        the file keeps what it held and no temporary file is left."""
        write_long_league(self.folder)
        target = os.path.join(self.folder, "WEEK.CAP")
        for how in self.WAYS:
            with self.subTest(how):
                with open(target, "wb") as f:
                    f.write(b"LAST WEEK\r\n")
                t = self.start(PTSHEET)
                self.to_league_prompt(t)
                t.send(b"LONG\r")
                t.wait_for("SELECT OUTPUT DEVICE", 60)
                t.send(b"2")
                for prompt, keys in (("TEAM 1 NAME:", b"PIN PALS\r"), ("LANE NUMBER:", b"\r"),
                                     ("TEAM 2 NAME:", b"\r"), ("ROUND AVERAGES", b"\r"),
                                     ("SORT BY AVERAGE", b"\r"),
                                     ("'A' FOR ABORT, OTHER TO PRINT", b"\r"),
                                     ("SHEET NAME:", b"WEEK\r")):
                    t.wait_for(prompt)
                    t.send(keys)
                # Held as soon as the run shows it has begun, so that the
                # signal lands while the sheets are being written.
                deadline = time.monotonic() + TIMEOUT
                while "PRINTING ..." not in t.screen.text() and time.monotonic() < deadline:
                    t.pump(0.001)
                os.kill(t.proc.pid, signal.SIGSTOP)
                written = [n for n in os.listdir(self.folder) if n.startswith(".WEEK.CAP")]
                self.assertEqual(len(written), 1, "the run writes a file of its own")
                os.kill(t.proc.pid, signal.SIGINT if how == "Ctrl-C" else getattr(signal, how))
                os.kill(t.proc.pid, signal.SIGCONT)
                t.wait_exit()
                with open(target, "rb") as f:
                    self.assertEqual(f.read(), b"LAST WEEK\r\n")
                self.assertEqual([n for n in os.listdir(self.folder) if "WEEK" in n],
                                 ["WEEK.CAP"])

    def test_the_pause_holds_until_f2(self):
        # The pause the signal cases rely on is real: F2 lets the run go on.
        t = self.start(PTSHEET)
        held = self.pause_screen_run(t)
        t.send(F2)
        deadline = time.monotonic() + TIMEOUT
        while t.screen.text() == held and time.monotonic() < deadline:
            t.pump(0.05)
        self.assertNotEqual(t.screen.text(), held, "F2 did not let the output go on")

    def start_program_from_launcher(self, t):
        """PINTALLY started from the menu: a script that notes its process
        and waits."""
        t.wait_for("PRESS RETURN TO START")
        t.send(b"\r")
        t.wait_for("PINTALLY MASTER MENU")
        t.send(b"\r")
        t.wait_for("RUN PINTALLY (Y/N):")
        t.send(b"Y\r")
        pid_file = os.path.join(self.folder, "child.pid")
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline and not os.path.exists(pid_file + ".done"):
            t.pump()
        self.assertTrue(os.path.exists(pid_file + ".done"), "the program did not start")
        with open(pid_file) as f:
            return int(f.read())

    def write_program(self, body):
        path = os.path.join(self.folder, "PINTALLY")
        with open(path, "w") as f:
            f.write("#!/bin/sh\necho $$ > child.pid && touch child.pid.done\n" + body)
        os.chmod(path, 0o755)

    def test_a_stopped_and_continued_child_keeps_the_terminal(self):
        # Ctrl-Z stops the launcher and its program; going on (as fg does)
        # must not make the launcher draw or set the terminal for itself
        # while the program still runs: the program reads a line with echo.
        self.write_program("read line\n"
                           "stty -a | grep -q -- ' -echo ' && echo NO ECHO || echo ECHO ON\n"
                           "echo GOT $line\nsleep 1\n")
        t = self.start(PTLAUNCH)
        child = self.start_program_from_launcher(t)
        t.settle(0.3)
        t.send(b"\x1a")  # Ctrl-Z: the terminal stops the foreground group
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            with open(f"/proc/{child}/stat") as f:
                if f.read().split(") ")[1].startswith("T"):
                    break
            time.sleep(0.01)
        t.pump(0.2)
        mark = len(t.output)
        os.killpg(os.getpgid(t.proc.pid), signal.SIGCONT)
        t.settle(0.5)
        self.assertNotIn(b"LOADING", bytes(t.output[mark:]), "the launcher drew over its program")
        t.send(b"HELLO\r")
        t.wait_for("GOT HELLO")
        self.assertIn("ECHO ON", t.screen.text())
        t.wait_for("PINTALLY MASTER MENU")
        self.assertIsNone(t.proc.poll())

    def test_modes_a_program_leaves_on_are_set_off(self):
        self.write_program("printf '\\033[?1000h\\033[?1006h\\033[?2004h\\033(0'\n")
        t = self.start(PTLAUNCH)
        self.start_program_from_launcher(t)
        deadline = time.monotonic() + TIMEOUT
        while b"\x1b[?1000h" not in bytes(t.output) and time.monotonic() < deadline:
            t.pump(0.01)
        mark = bytes(t.output).rfind(b"\x1b[?1000h")
        self.assertGreaterEqual(mark, 0, "the program's modes did not arrive")
        t.wait_for("PINTALLY MASTER MENU")
        after = bytes(t.output[mark:])
        for off in (b"\x1b[?1000l", b"\x1b[?1006l", b"\x1b[?2004l", b"\x1b(B"):
            self.assertIn(off, after)
        self.assertLess(after.rfind(b"\x1b[?1000h"), after.find(b"\x1b[?1000l"))

    def write_child_program(self):
        path = os.path.join(self.folder, "PINTALLY")
        with open(path, "w") as f:
            f.write("#!/bin/sh\n"
                    "echo $$ > child.pid && touch child.pid.done\n"
                    "echo CHILD PROGRAM RUNNING\n"
                    "exec sleep 60\n")
        os.chmod(path, 0o755)

    def assertGone(self, pid, what):
        """The process ends (or is a zombie) within the time limit."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            try:
                with open(f"/proc/{pid}/stat") as f:
                    if f.read().split(") ")[1].startswith("Z"):
                        return
            except FileNotFoundError:
                return
            time.sleep(0.05)
        os.kill(pid, signal.SIGKILL)
        self.fail(what)

    def test_launcher_waiting_for_a_started_program(self):
        self.write_child_program()
        for how in ("SIGTERM", "SIGHUP"):
            with self.subTest(how):
                t = self.start(PTLAUNCH)
                child = self.start_program_from_launcher(t)
                t.wait_for("CHILD PROGRAM RUNNING")
                self.assertRestored(t, *self.end_by(t, how))
                # The started program does not outlive the terminal session.
                self.assertGone(child, "the started program outlived the launcher")
                os.remove(os.path.join(self.folder, "child.pid.done"))

    def test_launcher_under_a_shell_takes_its_program_along(self):
        # An interactive shell leads the session and stays: no hang-up reaches
        # the started program when the launcher is ended.
        self.write_child_program()
        t = self.start("/bin/bash", "--norc", "--noprofile", "-i")
        t.send(PTLAUNCH.encode() + b"; echo LAUNCHER-ENDED-$?\r")
        child = self.start_program_from_launcher(t)
        t.wait_for("CHILD PROGRAM RUNNING")
        with open(f"/proc/{child}/stat") as f:
            launcher = int(f.read().split(") ")[1].split()[2])  # its process group
        os.kill(launcher, signal.SIGTERM)
        t.wait_for("LAUNCHER-ENDED-143")
        self.assertGone(child, "the started program outlived the launcher")


def sanitized(program):
    """Whether the program is a sanitizer build, which needs its address space."""
    with open(program, "rb") as f:
        return b"__asan_init" in f.read()


class TooLittleMemory(unittest.TestCase):
    """A league too large for the memory the program may take ends the
    program with a word, the terminal as it was: never an abort."""

    def setUp(self):
        self.folder = league_folder()
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def test_sheet_maker_loading_a_league_too_large(self):
        if sanitized(PTSHEET):
            self.skipTest("AddressSanitizer needs the address space")
        bowlers = 1500000  # some 50 MB once loaded
        with open(os.path.join(self.folder, "BIG.LDA"), "wb") as f:
            f.write(b'"BIG LEAGUE",1,%d\r\nPIN PALS,,,,\r\n' % bowlers)
        with open(os.path.join(self.folder, "BIG.BDA"), "wb") as f:
            f.write(b"".join(b"B%d,X,,PIN PALS,,,150,,,,\r\n" % i for i in range(bowlers)))
        t = Terminal([PTSHEET], self.folder, data_limit=32 << 20)
        self.addCleanup(t.close)
        t.wait_for("PRESS RETURN TO START")
        t.send(b"\r")
        t.wait_for("FILENAME:")
        t.send(b"BIG\r")
        self.assertEqual(t.wait_exit(), 1, f"the screen:\n{t.screen.text()}")
        self.assertIn(b"ptsheet: out of memory", bytes(t.output))
        self.assertEqual(termios.tcgetattr(t.slave), t.settings_before, "terminal settings changed")
        self.assertFalse(t.screen.on_alternate)


class IgnoredSignalsStayIgnored(unittest.TestCase):
    """A program started with nohup (SIGHUP ignored) or as a script's
    background job (SIGINT and SIGQUIT ignored) must not be ended by them."""

    IGNORED = (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT)

    def setUp(self):
        self.folder = league_folder()
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def test_sheet_maker_at_the_league_prompt(self):
        t = Terminal([PTSHEET], self.folder, ignored=self.IGNORED)
        self.addCleanup(t.close)
        t.wait_for("PRESS RETURN TO START")
        t.send(b"\r")
        t.wait_for("FILENAME:")
        for sig in self.IGNORED:
            os.kill(t.proc.pid, sig)
        t.settle(0.5)
        self.assertIsNone(t.proc.poll(), "an ignored signal ended the program")
        os.kill(t.proc.pid, signal.SIGTERM)  # one that is not ignored still ends it
        self.assertEqual(t.wait_exit(), -signal.SIGTERM)
        self.assertEqual(termios.tcgetattr(t.slave), t.settings_before)

    def blocked_command(self, ignored):
        """The command-line form writing a night's sheets into a FIFO that is
        not read: it waits in its write, its handlers installed. The FIFO's
        reading end is returned with the process."""
        with open(os.path.join(self.folder, "NIGHT.csv"), "w") as f:
            f.write("PIN PALS,SPLIT DECISION,1\n" * 200)  # far more than a pipe holds
        fifo = os.path.join(self.folder, "NIGHT.CAP")
        if os.path.lexists(fifo):
            os.unlink(fifo)
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)

        def child_setup():
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # SIGQUIT makes none
            for sig in ignored:
                signal.signal(sig, signal.SIG_IGN)

        proc = subprocess.Popen(
            [PTSHEET, "--league", "DEMO", "--schedule", "NIGHT.csv", "--output", "NIGHT.CAP"],
            cwd=self.folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, preexec_fn=child_setup)
        self.addCleanup(lambda: proc.poll() is None and (proc.kill(), proc.wait()))
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:  # until the pipe is full and the write waits
            with open(f"/proc/{proc.pid}/wchan") as f:
                if "pipe_write" in f.read():
                    break
            time.sleep(0.02)
        else:
            self.fail("the command never waited in its write")
        return proc, reader

    def drain(self, proc, reader):
        data = bytearray()
        os.set_blocking(reader, True)
        while True:
            chunk = os.read(reader, 65536)
            if not chunk:
                return bytes(data)
            data += chunk

    def test_the_command_line_form_while_it_writes(self):
        for sig in self.IGNORED:
            with self.subTest(signal.Signals(sig).name, ignored=True):
                proc, reader = self.blocked_command(self.IGNORED)
                os.kill(proc.pid, sig)
                time.sleep(0.3)
                self.assertIsNone(proc.poll(), "an ignored signal ended the run")
                sheets = self.drain(proc, reader)
                self.assertEqual(proc.wait(TIMEOUT), 0, proc.stderr.read())
                self.assertEqual(sheets.count(b"PIN PALS"), 200, "every sheet was written")
                proc.stderr.close()
            with self.subTest(signal.Signals(sig).name, ignored=False):
                proc, reader = self.blocked_command(())
                os.kill(proc.pid, sig)
                self.assertEqual(proc.wait(TIMEOUT), -sig, "a signal not ignored ends the run")
                proc.stderr.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
