"""A program in a real terminal: a pane of a private tmux server.

Each Terminal starts its own tmux server (its own socket, no configuration
file, no status line, no escape delay) with one pane of the requested size
running one command with the requested TERM, locale and working directory.
Keys go in with send-keys, the screen comes back with capture-pane: as text,
or as cells with their colours and video attributes (capture-pane -e).

Every wait is bounded. Failures raise AssertionError with the screen as
tmux showed it at that moment, so a failing test explains itself.
"""

import itertools
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time

DEFAULT_TIMEOUT = 10.0
_counter = itertools.count()


def tmux_path():
    path = shutil.which("tmux")
    if path is None:
        raise AssertionError("tmux is not installed; the real-terminal tests need it")
    return path


# ---- cells and colours ------------------------------------------------------------------

# ANSI colour numbers as capture-pane reports them (0-7 normal, 8-15 bright).
BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8)
DARK_GREY, BRIGHT_WHITE = 8, 15
DEFAULT = None  # the terminal's own default colour


class Cell:
    """One screen cell: its character and how it is shown."""

    __slots__ = ("char", "fg", "bg", "bold", "dim", "underline", "reverse", "blink", "acs")

    def __init__(self, char=" ", style=None):
        self.char = char
        style = style or Style()
        self.fg, self.bg = style.fg, style.bg
        self.bold, self.dim, self.underline = style.bold, style.dim, style.underline
        self.reverse, self.blink, self.acs = style.reverse, style.blink, style.acs

    def colours(self):
        """(foreground, background) as seen: bold lifts a normal colour to its bright one."""
        fg = self.fg
        if self.bold and fg is not None and fg < 8:
            fg += 8
        return fg, self.bg

    def video(self):
        """The non-colour attributes that are on, as a sorted tuple of names."""
        names = ("bold", "dim", "underline", "reverse", "blink")
        return tuple(n for n in names if getattr(self, n))

    def __repr__(self):
        return f"Cell({self.char!r}, fg={self.fg}, bg={self.bg}, video={self.video()})"


class Style:
    """The rendition in force while a capture is read (acs: line drawing set)."""

    __slots__ = ("fg", "bg", "bold", "dim", "underline", "reverse", "blink", "acs")

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = self.bg = DEFAULT
        self.bold = self.dim = self.underline = self.reverse = self.blink = False
        self.acs = False

    def apply_sgr(self, params):
        """Applies one SGR sequence's parameters (a list of ints)."""
        if not params:
            params = [0]
        i = 0
        while i < len(params):
            p = params[i]
            if p == 0:
                acs = self.acs
                self.reset()
                self.acs = acs
            elif p == 1:
                self.bold = True
            elif p == 2:
                self.dim = True
            elif p == 4:
                self.underline = True
            elif p == 5:
                self.blink = True
            elif p == 7:
                self.reverse = True
            elif p == 22:
                self.bold = self.dim = False
            elif p == 24:
                self.underline = False
            elif p == 25:
                self.blink = False
            elif p == 27:
                self.reverse = False
            elif 30 <= p <= 37:
                self.fg = p - 30
            elif 40 <= p <= 47:
                self.bg = p - 40
            elif 90 <= p <= 97:
                self.fg = p - 90 + 8
            elif 100 <= p <= 107:
                self.bg = p - 100 + 8
            elif p == 39:
                self.fg = DEFAULT
            elif p == 49:
                self.bg = DEFAULT
            elif p in (38, 48) and i + 1 < len(params):
                if params[i + 1] == 5 and i + 2 < len(params):
                    value = params[i + 2]
                    i += 2
                elif params[i + 1] == 2 and i + 4 < len(params):
                    value = tuple(params[i + 2:i + 5])
                    i += 4
                else:
                    value = DEFAULT
                    i += 1
                if p == 38:
                    self.fg = value
                else:
                    self.bg = value
            i += 1


# SGR (colours, video), character set switches (ESC ( 0, SO / SI), OSC strings.
_ESCAPE = re.compile(r"\x1b\[([0-9;:]*)m|\x1b\(([0B])|([\x0e\x0f])"
                     r"|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)")


def parse_capture(text, width, height):
    """The cells of a `capture-pane -p -e -N` dump: height rows of width cells.

    The rendition carries over from one line to the next, as capture-pane
    writes it. capture-pane leaves out the blanks at the end of a line that
    the program erased (rather than wrote), even when they have a background
    colour; those come back as blank cells in the default colours, so checks
    of colours look at cells up to the last character of a line.
    """
    style = Style()
    rows = []
    for line in text.split("\n")[:height]:
        row = []
        pos = 0
        for m in _ESCAPE.finditer(line):
            for ch in line[pos:m.start()]:
                row.append(Cell(ch, style))
            pos = m.end()
            if m.group(1) is not None:
                style.apply_sgr([int(p) if p else 0 for p in re.split("[;:]", m.group(1))])
            elif m.group(2) is not None:
                style.acs = m.group(2) == "0"
            elif m.group(3) is not None:
                style.acs = m.group(3) == "\x0e"
        for ch in line[pos:]:
            row.append(Cell(ch, style))
        row = row[:width]
        row.extend(Cell() for _ in range(width - len(row)))
        rows.append(row)
    while len(rows) < height:
        rows.append([Cell() for _ in range(width)])
    return rows


# ---- the terminal -----------------------------------------------------------------------

class Terminal:
    """One program in a tmux pane of a private server.

    command: argv list of the program to run. It runs with exactly the
    environment given by env (plus TERM, LANG, PATH and HOME), in cwd.

    The program runs under a small bash that notes the terminal settings
    (stty -a) before and after it and its exit status, then stays, so the
    pane keeps showing the terminal as the program left it. Ctrl-C reaches
    the program and bash alike, as from a shell prompt; bash only traps it
    (the program starts with the default action). With marker, bash prints
    END_MARKER after the program, in the terminal's current rendition.
    """

    END_MARKER = "<<ended>>"

    def __init__(self, command, *, cwd, term="xterm-256color", lang="C.UTF-8",
                 width=80, height=25, env=None, marker=False):
        self.socket = f"pt-e2e-{os.getpid()}-{next(_counter)}"
        self.width, self.height = width, height
        self.term = term
        self.records = tempfile.mkdtemp(prefix="pt-tmux-")
        variables = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                     "HOME": os.environ.get("HOME", "/tmp"),
                     "TERM": term, "LANG": lang}
        for passed in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if passed in os.environ:
                variables[passed] = os.environ[passed]
        variables.update(env or {})
        program = ["env", "-i"] + [f"{k}={v}" for k, v in variables.items()] + list(command)
        records = shlex.quote(self.records)
        script = (f"stty -a > {records}/stty-before 2>&1; trap : INT; "
                  f"\"$@\"; echo $? > {records}/status.new; "
                  + (f"printf '%s' {shlex.quote(self.END_MARKER)}; " if marker else "")
                  + f"stty -a > {records}/stty-after 2>&1; "
                  f"mv {records}/status.new {records}/status; exec sleep 3600")
        argv = ["env", f"TERM={term}", "bash", "-c", script, "bash"] + program
        self.command_line = "exec " + " ".join(shlex.quote(a) for a in argv)
        self.target = "pt"
        self._tmux = tmux_path()
        self._alive = False
        try:
            self._run("start-server", ";", "set", "-g", "status", "off", ";",
                      "set", "-s", "escape-time", "0", ";",
                      "set", "-g", "remain-on-exit", "on", ";",
                      "new-session", "-d", "-s", self.target, "-x", str(width),
                      "-y", str(height), "-c", str(cwd), self.command_line)
            self._socket_path = self.display("#{socket_path}")
        except BaseException:
            self._run("kill-server", check=False)
            shutil.rmtree(self.records, ignore_errors=True)
            raise
        self._alive = True

    # -- plumbing --
    def _run(self, *args, check=True):
        proc = subprocess.run([self._tmux, "-L", self.socket, "-f", "/dev/null", *args],
                              capture_output=True, text=True, timeout=20)
        if check and proc.returncode != 0:
            raise AssertionError(f"tmux {' '.join(args)} failed: {proc.stderr.strip()}")
        return proc.stdout

    def close(self):
        if self._alive:
            self._alive = False
            self._run("kill-server", check=False)
            shutil.rmtree(self.records, ignore_errors=True)
            try:
                os.unlink(self._socket_path)  # the server leaves its socket behind
            except OSError:
                pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- keys --
    def send_keys(self, *keys):
        """tmux key names: Enter, Escape, F1, F2, BSpace, C-c, or single characters."""
        self._run("send-keys", "-t", self.target, *keys)

    def type_text(self, text):
        """Types text literally, one key per character."""
        self._run("send-keys", "-t", self.target, "-l", "--", text)

    # -- screen --
    def screen(self):
        """The visible screen as text: one line per row, trailing blanks removed."""
        return self._run("capture-pane", "-p", "-t", self.target)

    def lines(self):
        """Exactly height lines of exactly width characters."""
        rows = self.screen().split("\n")[:self.height]
        rows += [""] * (self.height - len(rows))
        return [r.ljust(self.width)[:self.width] for r in rows]

    def cells(self):
        """The screen as rows of Cells, with colours and video attributes."""
        raw = self._run("capture-pane", "-p", "-e", "-N", "-t", self.target)
        return parse_capture(raw, self.width, self.height)

    def display(self, fmt):
        return self._run("display-message", "-p", "-t", self.target, fmt).strip()

    def pane_pid(self):
        return int(self.display("#{pane_pid}"))

    def resize(self, width, height):
        self._run("resize-window", "-t", self.target, "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    def exit_status(self):
        """None while the program runs; its exit status once it has ended
        (128 + the signal's number when a signal ended it)."""
        try:
            with open(os.path.join(self.records, "status")) as f:
                return int(f.read())
        except FileNotFoundError:
            return None

    def stty_records(self):
        """`stty -a` from before the program started and after it ended."""
        with open(os.path.join(self.records, "stty-before")) as f:
            before = f.read()
        with open(os.path.join(self.records, "stty-after")) as f:
            return before, f.read()

    def program_pid(self):
        """The pid of the program (the job of the pane's bash), once it runs."""
        children = child_pids(self.pane_pid())
        if len(children) != 1:
            self.fail(f"expected one program under the pane's shell, found {children}")
        return children[0]

    # -- failures and waiting --
    def describe(self, screen=None):
        """The screen framed and numbered, for failure messages."""
        if screen is None:
            try:
                screen = self.screen()
            except (AssertionError, subprocess.SubprocessError) as e:
                return f"(screen not available: {e})"
        rows = screen.split("\n")[:self.height]
        rows += [""] * (self.height - len(rows))
        ruler = "    +" + "-" * self.width + "+"
        body = [f"{i + 1:3} |{r.ljust(self.width)}|" for i, r in enumerate(rows)]
        return "\n".join([f"screen ({self.width}x{self.height}, TERM={self.term}):", ruler,
                          *body, ruler])

    def fail(self, message, screen=None):
        raise AssertionError(f"{message}\n{self.describe(screen)}")

    def wait_until(self, predicate, what, timeout=DEFAULT_TIMEOUT, interval=0.05):
        """Polls predicate(screen_text) until true; returns the screen."""
        deadline = time.monotonic() + timeout
        while True:
            screen = self.screen()
            if predicate(screen):
                return screen
            if time.monotonic() >= deadline:
                self.fail(f"timed out after {timeout:.0f} s waiting for {what}", screen)
            time.sleep(interval)

    def wait_for(self, text, timeout=DEFAULT_TIMEOUT):
        return self.wait_until(lambda s: text in s, repr(text), timeout)

    def wait_gone(self, text, timeout=DEFAULT_TIMEOUT):
        return self.wait_until(lambda s: text not in s, f"{text!r} to go", timeout)

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the program to end; returns its exit status."""
        deadline = time.monotonic() + timeout
        while (status := self.exit_status()) is None:
            if time.monotonic() >= deadline:
                self.fail(f"the program did not end within {timeout:.0f} s")
            time.sleep(0.05)
        return status


def child_pids(pid):
    """The processes whose parent is pid, read from /proc."""
    children = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rfind(")") + 2:].split()
        if int(fields[1]) == pid:
            children.append(int(entry))
    return children
