"""A program on a pseudo-terminal of 25 x 80 cells, as the benchmarks see it.

Every chunk the program writes is kept with the time it arrived, so that
byte counts and times can be taken from the log afterwards; the screen is
emulated with pyte (Debian's python3-pyte) only when a benchmark asks for it.
"""

import fcntl
import os
import select
import signal
import struct
import termios
import time

import pyte

ROWS, COLS = 25, 80

# Keys as an xterm sends them.
ENTER = b"\r"
ESC = b"\x1b"
F1 = b"\x1bOP"
F2 = b"\x1bOQ"


def terminal_env(extra=None):
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.environ.get("HOME", "/tmp"),
        "TERM": "xterm-256color",
        "LANG": "C.UTF-8",
    }
    if extra:
        env.update(extra)
    return env


class PtyProgram:
    """Starts argv on a new pseudo-terminal (its controlling terminal)."""

    def __init__(self, argv, cwd=None, env=None):
        self.log = []  # (arrival time, bytes)
        self.size = 0
        self.exit_status = None
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.started = time.perf_counter()
        pid = os.fork()
        if pid == 0:  # the child: the slave becomes its terminal
            try:
                os.close(master)
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                if slave > 2:
                    os.close(slave)
                if cwd:
                    os.chdir(cwd)
                os.execve(argv[0], argv, env or terminal_env())
            finally:
                os._exit(127)
        os.close(slave)
        self.pid = pid
        self.fd = master

    # ---- reading -------------------------------------------------------

    def _read_once(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        if not ready:
            return None
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # EIO: the program has closed the terminal
            data = b""
        if not data:
            self._reap()
            return b""
        self.log.append((time.perf_counter(), data))
        self.size += len(data)
        return data

    def read_until(self, found, timeout=5.0):
        """Reads until found(all bytes so far) holds; False on timeout or end."""
        deadline = time.perf_counter() + timeout
        while not found(self.output()):
            data = self._read_once(deadline - time.perf_counter())
            if data is None or data == b"":
                return found(self.output())
        return True

    def settle(self, quiet=0.3, timeout=10.0):
        """Reads until nothing has arrived for `quiet` seconds."""
        deadline = time.perf_counter() + timeout
        while time.perf_counter() < deadline:
            data = self._read_once(min(quiet, deadline - time.perf_counter()))
            if data is None or data == b"":
                return

    def drain_for(self, seconds):
        """Keeps reading (so the program never blocks on output) for a while."""
        deadline = time.perf_counter() + seconds
        while True:
            left = deadline - time.perf_counter()
            if left <= 0:
                return
            if self._read_once(left) == b"":
                time.sleep(max(0.0, deadline - time.perf_counter()))
                return

    def output(self, since=0):
        data = b"".join(chunk for _, chunk in self.log)
        return data[since:]

    def send(self, data):
        os.write(self.fd, data)

    # ---- the screen ----------------------------------------------------

    def screen(self, upto=None):
        """The emulated screen after the first `upto` bytes (all by default)."""
        screen = pyte.Screen(COLS, ROWS)
        stream = pyte.ByteStream(screen)
        data = self.output()
        stream.feed(data if upto is None else data[:upto])
        return screen

    def screen_text(self, upto=None):
        return "\n".join(self.screen(upto).display)

    # ---- the process ---------------------------------------------------

    def cpu_times(self):
        """(utime + stime in seconds from /proc/PID/stat, run time in ns from schedstat,
        voluntary context switches)."""
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = os.sysconf("SC_CLK_TCK")
        # fields[0] is field 3 (state): utime is field 14, stime field 15.
        cpu = (int(fields[11]) + int(fields[12])) / ticks
        with open(f"/proc/{self.pid}/schedstat") as f:
            run_ns = int(f.read().split()[0])
        switches = 0
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    switches = int(line.split()[1])
        return cpu, run_ns, switches

    def _reap(self):
        if self.exit_status is None:
            try:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == self.pid:
                self.exit_status = status

    def stop(self):
        """Ends the program this object started (by its pid) and closes the terminal."""
        self._reap()
        if self.exit_status is None:
            try:
                os.kill(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            deadline = time.perf_counter() + 2.0
            while self.exit_status is None and time.perf_counter() < deadline:
                self._read_once(0.05)
                self._reap()
            if self.exit_status is None:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
        os.close(self.fd)


def screen_has(text):
    """A found() test on the raw output; the caller checks the emulated screen after."""
    needle = text.encode()
    return lambda data: needle in data
