"""Benchmarks of the two programs on a pseudo-terminal: idle cost, terminal
traffic and start-up. Prints one JSON object; bench/report.py turns it into
docs/performance.md.

    python3 bench/terminal_bench.py BUILD_DIR WORK_DIR [--quick] [--idle-only]

WORK_DIR must hold the demo league (DEMO.LDA, DEMO.BDA) and the big league
BENCH.LDA / BENCH.BDA (2 000 000 bowlers in 2 teams) whose screen run is
held at a full screen and paused with F1.
"""

import json
import os
import statistics
import sys
import time

import pyte
from pyte import graphics

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ptyterm import COLS, ENTER, F1, F2, ROWS, PtyProgram, screen_has  # noqa: E402

IDLE_SECONDS = 5.0
STARTUP_RUNS = 20

# ---- the least a terminal needs ------------------------------------------

# One colour change: ESC [ fg ; bg m with two-digit codes (30-37 or 90-97, 40-47).
SGR_BYTES = len("\x1b[97;41m")


def cup_bytes(row, col):
    """The cursor move to a cell (0-based row and column)."""
    return len(f"\x1b[{row + 1};{col + 1}H")


class DosScreen(pyte.Screen):
    """pyte with the bright foregrounds (90-97) as colours of their own, not bold,
    so that a later 3x colour does not keep a stale bold flag."""

    def select_graphic_rendition(self, *attrs, **kwargs):
        bright = [a for a in attrs if a in graphics.FG_AIXTERM or a in graphics.BG_AIXTERM]
        plain = [a for a in attrs if a not in bright]
        if plain or not attrs:
            super().select_graphic_rendition(*plain)
        for a in bright:
            if a in graphics.FG_AIXTERM:
                self.cursor.attrs = self.cursor.attrs._replace(fg="bright" + graphics.FG_AIXTERM[a])
            else:
                self.cursor.attrs = self.cursor.attrs._replace(bg="bright" + graphics.BG_AIXTERM[a])


def emulate(data):
    screen = DosScreen(COLS, ROWS)
    pyte.ByteStream(screen).feed(data)
    return screen


def cell(screen, row, col):
    """A cell as it looks: glyph, foreground and background. The terminal's
    default colours count as white on black (pyte does not fill erased cells
    with the current background, a terminal with bce does); a blank shows no
    foreground."""
    c = screen.buffer[row][col]
    fg = "white" if c.fg == "default" else c.fg
    bg = "black" if c.bg == "default" else c.bg
    if c.reverse:
        fg, bg = bg, fg
    if c.data == " ":
        return (" ", None, bg, False)
    return (c.data, fg, bg, c.bold)


def colours(c):
    return c[1:]


def paint_bytes(screen, cells):
    """The least bytes to paint the given cells (a set of (row, col)): for each run
    of neighbouring cells in a row one cursor move, for each run of equal colours
    in it one colour change (a blank matches any foreground), and the glyphs'
    UTF-8 bytes."""
    total = 0
    for row in range(ROWS):
        cols = sorted(c for r, c in cells if r == row)
        runs, run = [], []
        for col in cols:
            if run and col != run[-1] + 1:
                runs.append(run)
                run = []
            run.append(col)
        if run:
            runs.append(run)
        for run in runs:
            total += cup_bytes(row, run[0])
            here = [cell(screen, row, col) for col in run]
            fg, bg = "unset", "unset"
            for i, (glyph, cell_fg, cell_bg, bold) in enumerate(here):
                blank = glyph == " "
                if cell_bg != bg or (not blank and (cell_fg, bold) != fg):
                    total += SGR_BYTES
                    bg = cell_bg
                    # One change sets both: the foreground of the next glyph on this background.
                    fg = next(((f, b) for g, f, bk, b in here[i:] if g != " " and bk == bg),
                              (cell_fg, bold))
                total += len(glyph.encode("utf-8"))
    return total


def changed_cells(before, after):
    return {
        (r, c)
        for r in range(ROWS)
        for c in range(COLS)
        if cell(before, r, c) != cell(after, r, c)
    }


def all_cells():
    return {(r, c) for r in range(ROWS) for c in range(COLS)}


# ---- driving the programs ------------------------------------------------


class Session:
    def __init__(self, build, work, program):
        path = {
            "ptlaunch": os.path.join(build, "launcher", "ptlaunch"),
            "ptsheet": os.path.join(build, "sheet", "ptsheet"),
        }[program]
        self.p = PtyProgram([path], cwd=work)

    def wait_for(self, text, timeout=10.0):
        """Until the text is on the emulated screen, then until output is quiet."""
        p = self.p
        # The raw bytes hold the text unless curses drew part of it from what
        # was there already; then only the emulated screen shows it.
        raw = screen_has(text)

        def found(data):
            return raw(data) or text in "\n".join(emulate(data).display)

        if not p.read_until(found, timeout):
            p._reap()
            raise RuntimeError(
                f"{text!r} did not show ({p.size} bytes, exit status {p.exit_status}); "
                f"screen:\n{p.screen_text()}")
        p.settle(0.3)
        if text not in p.screen_text():
            raise RuntimeError(f"{text!r} is not on the screen:\n{p.screen_text()}")

    def act(self, keys, expect=None):
        """Sends keys; returns (bytes written in answer, screen before, screen after)."""
        p = self.p
        p.settle(0.3)
        start = p.size
        before = emulate(p.output())
        p.send(keys)
        if expect:
            self.wait_for(expect)
        else:
            p.settle(0.3)
        after = emulate(p.output())
        return p.size - start, before, after

    def stop(self):
        self.p.stop()


def launcher_at(build, work, state):
    s = Session(build, work, "ptlaunch")
    s.wait_for("PRESS RETURN TO START")
    if state in ("menu", "prompt"):
        s.act(ENTER, "PRESS 'ENTER' TO SELECT")
    if state == "prompt":
        s.act(ENTER, "RUN PINTALLY (Y/N):")
    return s


def sheet_at(build, work, state, league="DEMO"):
    s = Session(build, work, "ptsheet")
    s.wait_for("PRESS RETURN TO START")
    if state == "title":
        return s
    s.act(ENTER, "FILENAME:")
    if state == "prompt":
        return s
    s.act(league.encode() + ENTER, "SELECT OUTPUT DEVICE")
    return s


def sheet_confirming(build, work, league="BENCH"):
    """PTSHEET at "'A' FOR ABORT, OTHER TO PRINT" for a screen run of the big league."""
    s = sheet_at(build, work, "menu", league=league)
    s.act(b"3", "TEAM 1 NAME:")
    s.act(b"TEAM 000001" + ENTER, "LANE NUMBER:")
    s.act(b"7" + ENTER, "TEAM 2 NAME:")
    s.act(b"TEAM 000002" + ENTER, "ROUND AVERAGES")
    s.act(ENTER, "SORT BY AVERAGE")
    s.act(ENTER, "'A' FOR ABORT")
    return s


def sheet_at_team_prompt(build, work):
    s = sheet_at(build, work, "menu")
    s.act(b"3", "TEAM 1 NAME:")
    return s


def sheet_not_found(build, work):
    s = sheet_at(build, work, "prompt")
    s.act(b"NOSUCH" + ENTER, "FILE NOT FOUND")
    return s


def sheet_exit_menu(build, work):
    s = sheet_at(build, work, "menu")
    s.act(b"3", "TEAM 1 NAME:")
    s.act(b"\x1b", "EXIT PROGRAM")  # ESC at a question backs out
    return s


def sheet_held(build, work):
    """PTSHEET's screen run of the big league, held at its first full screen."""
    s = sheet_confirming(build, work)
    p = s.p
    p.send(ENTER)
    if not p.read_until(screen_has("PRESS RETURN TO CONTINUE"), 10):
        raise RuntimeError("the screen run did not hold:\n" + p.screen_text())
    return s


def launcher_not_found(build, work):
    s = launcher_at(build, work, "menu")
    s.act(b"++", None)
    s.act(ENTER, "RUN PTYEARS (Y/N):")
    s.act(b"Y" + ENTER, "UNABLE TO FIND PTYEARS.EXE")
    return s


def sheet_paused(build, work):
    """PTSHEET writing the big league's sheets to the screen, held by F1."""
    s = sheet_confirming(build, work)
    p = s.p
    p.send(ENTER)
    if not p.read_until(screen_has("SURNAME"), 10):
        raise RuntimeError("the screen run did not start:\n" + p.screen_text())
    p.send(F1)
    p.settle(0.5)
    held = p.size
    p.drain_for(1.0)
    if p.size != held:
        raise RuntimeError("F1 did not hold the screen run")
    return s


def check_resumes(s):
    """F2 lets the held run go on: the screen changes again."""
    p = s.p
    held = p.size
    p.send(F2)
    p.drain_for(1.0)
    return p.size > held


# ---- 1. idle cost ----------------------------------------------------------


def measure_idle(p, seconds=IDLE_SECONDS):
    p.settle(0.5)
    cpu0, ns0, sw0 = p.cpu_times()
    t0 = time.perf_counter()
    p.drain_for(seconds)
    cpu1, ns1, sw1 = p.cpu_times()
    elapsed = time.perf_counter() - t0
    return {
        "seconds": round(elapsed, 2),
        "stat_percent": 100.0 * (cpu1 - cpu0) / elapsed,
        "schedstat_percent": 100.0 * (ns1 - ns0) / 1e9 / elapsed,
        "wakeups_per_s": (sw1 - sw0) / elapsed,
        "bytes_written": 0,
    }


def idle_benchmarks(build, work, seconds):
    rows = []

    def one(label, make, after=None):
        try:
            s = make()
        except RuntimeError as e:  # a wait this build does not have
            rows.append({"label": label, "missing": str(e).splitlines()[0]})
            return
        try:
            start = s.p.size
            r = measure_idle(s.p, seconds)
            r["bytes_written"] = s.p.size - start
            r["label"] = label
            if after:
                r["note"] = after(s)
            rows.append(r)
        finally:
            s.stop()

    spin = os.path.join(build, "bench", "pt_spin_reference")

    class Spin:
        def __init__(self):
            self.p = PtyProgram([spin], cwd=work)

        def stop(self):
            self.p.stop()

    one("reference: loop spinning on a non-blocking read", Spin)
    one("ptlaunch at PRESS RETURN TO START", lambda: launcher_at(build, work, "title"))
    one("ptlaunch at the MAIN MENU", lambda: launcher_at(build, work, "menu"))
    one("ptlaunch at the prompt RUN PINTALLY (Y/N):", lambda: launcher_at(build, work, "prompt"))
    one("ptlaunch at UNABLE TO FIND PTYEARS.EXE - PRESS RETURN",
        lambda: launcher_not_found(build, work))
    one("ptsheet at PRESS RETURN TO START", lambda: sheet_at(build, work, "title"))
    one("ptsheet at the prompt FILENAME:", lambda: sheet_at(build, work, "prompt"))
    one("ptsheet at FILE NOT FOUND - PRESS RETURN", lambda: sheet_not_found(build, work))
    one("ptsheet at the PRINT MENU", lambda: sheet_at(build, work, "menu"))
    one("ptsheet at the prompt TEAM 1 NAME:", lambda: sheet_at_team_prompt(build, work))
    one("ptsheet at 'A' FOR ABORT, OTHER TO PRINT", lambda: sheet_confirming(build, work))
    one("ptsheet screen run held at a full screen", lambda: sheet_held(build, work))
    one(
        "ptsheet screen run paused by F1",
        lambda: sheet_paused(build, work),
        after=lambda s: "F2 resumed the run" if check_resumes(s) else "F2 did NOT resume the run",
    )
    one("ptsheet at the EXIT PROGRAM menu", lambda: sheet_exit_menu(build, work))
    return rows


# ---- 2. terminal traffic ---------------------------------------------------


def traffic_row(label, kind, result):
    sent, before, after = result
    changed = changed_cells(before, after)
    least = paint_bytes(after, changed)
    return {
        "label": label,
        "kind": kind,
        "bytes": sent,
        "changed_cells": len(changed),
        "least_bytes": least,
        "ratio": sent / least if least else None,
        "full_repaint_bytes": paint_bytes(after, all_cells()),
    }


def traffic_benchmarks(build, work):
    rows = []
    s = launcher_at(build, work, "title")
    try:
        rows.append(traffic_row("ptlaunch: title to MAIN MENU", "full",
                                s.act(ENTER, "PRESS 'ENTER' TO SELECT")))
        rows.append(traffic_row("ptlaunch: bar move down (+)", "move", s.act(b"+")))
        rows.append(traffic_row("ptlaunch: bar move up (-)", "move", s.act(b"-")))
        rows.append(traffic_row("ptlaunch: prompt box RUN PINTALLY (Y/N):", "prompt",
                                s.act(ENTER, "RUN PINTALLY (Y/N):")))
        rows.append(traffic_row("ptlaunch: typed Y in the Y/N field", "char", s.act(b"Y")))
    finally:
        s.stop()

    s = sheet_at(build, work, "title")
    try:
        rows.append(traffic_row("ptsheet: prompt box FILENAME:", "prompt",
                                s.act(ENTER, "FILENAME:")))
        rows.append(traffic_row("ptsheet: typed D in FILENAME:", "char", s.act(b"D")))
        rows.append(traffic_row("ptsheet: typed E in FILENAME:", "char", s.act(b"E")))
        s.act(b"MO")
        rows.append(traffic_row("ptsheet: league load to PRINT MENU", "full",
                                s.act(ENTER, "SELECT OUTPUT DEVICE")))
        rows.append(traffic_row("ptsheet: bar move down (+)", "move", s.act(b"+")))
        rows.append(traffic_row("ptsheet: bar move up (-)", "move", s.act(b"-")))
    finally:
        s.stop()
    return rows


# ---- 3. start-up -------------------------------------------------------------


def startup_once(argv, work, found, text=None):
    p = PtyProgram(argv, cwd=work)
    try:
        if not p.read_until(found, 10):
            raise RuntimeError(f"{argv[0]} did not show its first screen")
        arrived = p.log[-1][0]
        if text is not None and text not in p.screen_text():
            raise RuntimeError(f"{text!r} not on the emulated screen")
        return (arrived - p.started) * 1000.0
    finally:
        p.stop()


def startup_benchmarks(build, work, runs):
    rows = []
    text = "PRESS RETURN TO START"
    cases = [
        ("reference: tput clear", ["/usr/bin/tput", "clear"], lambda d: len(d) > 0, None),
        ("ptlaunch", [os.path.join(build, "launcher", "ptlaunch")], screen_has(text), text),
        ("ptsheet", [os.path.join(build, "sheet", "ptsheet")], screen_has(text), text),
    ]
    for label, argv, found, check in cases:
        times = [startup_once(argv, work, found, check) for _ in range(runs)]
        rows.append({
            "label": label,
            "runs": runs,
            "median_ms": statistics.median(times),
            "min_ms": min(times),
            "max_ms": max(times),
        })
    return rows


def main():
    build, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    quick = "--quick" in sys.argv
    result = {"idle": idle_benchmarks(build, work, 2.0 if quick else IDLE_SECONDS)}
    if "--idle-only" not in sys.argv:
        result["startup"] = startup_benchmarks(build, work, 5 if quick else STARTUP_RUNS)
        result["traffic"] = traffic_benchmarks(build, work)
    json.dump(result, sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()
