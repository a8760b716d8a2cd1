"""Start-up side by side: the programs and their references started in turn,
one after another in the same run, so that the machine's load of the moment
weighs on each alike. On a fresh pseudo-terminal (25 x 80): `tput clear`
to the arrival of its output, ptlaunch and ptsheet to the arrival of the
output that puts "PRESS RETURN TO START" on the emulated screen; without a
terminal, `ptsheet --version` and `true` from the spawn to their exit.
Target: ptsheet's median within twice that of `tput clear`.

    python3 bench/startup_bench.py BUILD_DIR [--runs N] [--json]

Prints the section of docs/performance.md (or, with --json, the figures).
bench/report.py runs it with the other benchmarks.
"""

import datetime
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ptyterm import PtyProgram, screen_has  # noqa: E402

RUNS = 20
TARGET_RATIO = 2.0  # ptsheet's median, times that of tput clear
TITLE = "PRESS RETURN TO START"
DEVNULL = os.open(os.devnull, os.O_RDWR)


def to_first_screen(argv, work, found):
    """ms from just before the fork to the arrival of the output found() accepts."""
    p = PtyProgram(argv, cwd=work)
    try:
        if not p.read_until(found, 10):
            raise RuntimeError(f"{argv[0]} did not show its first screen")
        return (p.log[-1][0] - p.started) * 1000.0
    finally:
        p.stop()


def to_exit(argv, work):
    """ms from just before the spawn to the exit, output to /dev/null."""
    started = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"},
                         file_actions=[(os.POSIX_SPAWN_DUP2, DEVNULL, fd) for fd in (0, 1, 2)])
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter() - started) * 1000.0
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{argv} ended with {status}")
    return elapsed


def cases(build):
    ptsheet = os.path.join(build, "sheet", "ptsheet")
    ptlaunch = os.path.join(build, "launcher", "ptlaunch")
    titled = screen_has(TITLE)
    tput, true = shutil.which("tput") or "/usr/bin/tput", shutil.which("true") or "/bin/true"
    return [
        ("reference: tput clear", lambda w: to_first_screen([tput, "clear"], w, len)),
        ("ptlaunch", lambda w: to_first_screen([ptlaunch], w, titled)),
        ("ptsheet", lambda w: to_first_screen([ptsheet], w, titled)),
        ("reference: true", lambda w: to_exit([true], w)),
        ("ptsheet --version", lambda w: to_exit([ptsheet, "--version"], w)),
    ]


def measure(build, runs):
    with tempfile.TemporaryDirectory(prefix="pt-startup-") as work:
        chosen = cases(build)
        for _, once in chosen:  # the files in the page cache first
            once(work)
        times = {label: [] for label, _ in chosen}
        for _ in range(runs):
            for label, once in chosen:
                times[label].append(once(work))
    return [{"label": label, "runs": runs, "median_ms": statistics.median(t),
             "min_ms": min(t), "max_ms": max(t)} for label, t in times.items()]


def section(rows):
    median = {r["label"]: r["median_ms"] for r in rows}
    against = {"ptlaunch": "reference: tput clear", "ptsheet": "reference: tput clear",
               "ptsheet --version": "reference: true"}
    body = []
    for r in rows:
        reference = against.get(r["label"])
        ratio = f"{r['median_ms'] / median[reference]:.2f}" if reference else "-"
        if r["label"] == "ptsheet":
            verdict = "meets" if float(ratio) <= TARGET_RATIO else "**misses**"
        else:
            verdict = "reported" if reference else "reference"
        body.append([r["label"], r["runs"], f"{r['median_ms']:.2f}", f"{r['min_ms']:.2f}",
                     f"{r['max_ms']:.2f}", ratio, verdict])
    head = ["Program", "runs", "median ms", "min ms", "max ms", "times its reference", "target"]
    table = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    table += ["| " + " | ".join(str(c) for c in row) + " |" for row in body]
    when = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    load = os.getloadavg()[0]
    return "\n".join([
        "## 9. Start-up side by side",
        "",
        "The five started in turn, round after round, in one run, so that the machine's load of "
        "the moment weighs on each alike; the page cache is warmed by one untimed round. On a "
        "fresh pseudo-terminal: `tput clear` to the arrival of its output, ptlaunch and ptsheet "
        f"to the arrival of the output that puts \"{TITLE}\" on the emulated screen. Without a "
        "terminal: `ptsheet --version` and `true` from the spawn to their exit. ptsheet opens its "
        "print module (cairo, pango, fontconfig, libpaper, libcups) only when it first prints or "
        "writes a PDF, so neither start loads it. Target: ptsheet's median within "
        f"{TARGET_RATIO:g} times that of `tput clear`. Run alone with "
        "`/usr/bin/python3 bench/startup_bench.py BUILD_DIR` (Debian's python3, which carries "
        "python3-pyte; BUILD_DIR for example build/bench, as `scripts/run-benchmarks.sh` builds "
        "it); it prints this section.",
        "",
        f"Measured {when}, the machine's load average {load:.1f} at the end.",
        "",
        "\n".join(table),
    ])


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else RUNS
    rows = measure(build, runs)
    print(json.dumps(rows, indent=1) if "--json" in sys.argv else section(rows))


if __name__ == "__main__":
    main()
