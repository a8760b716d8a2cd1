"""Runs every benchmark of bench/ against a Release build and writes
docs/performance.md. Started by scripts/run-benchmarks.sh.

    python3 bench/report.py BUILD_DIR OUTPUT_MD [--quick]
"""

import datetime
import json
import os
import platform
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
COMMAND = "scripts/run-benchmarks.sh"

# (bowlers, teams, repeats): 200, 20 000 and 2 000 000 bowlers in 2 to 100 000 teams.
LEAGUES = [
    (200, 2, 5),
    (200, 20, 5),
    (20_000, 2, 1),
    (20_000, 200, 3),
    (20_000, 2_000, 3),
    (2_000_000, 20_000, 1),
    (2_000_000, 100_000, 1),
]
QUICK_LEAGUES = [(200, 2, 1), (20_000, 2_000, 1), (2_000_000, 100_000, 1)]

IDLE_TARGET = 1.0  # percent of one core
TRAFFIC_TARGET = 1.5  # times the least bytes, for a bar move and a typed character
STARTUP_TARGET_MS = 20.0


def run(argv, **kwargs):
    return subprocess.run(argv, check=True, capture_output=True, text=True, **kwargs).stdout


def machine():
    cpu = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    compiler = run(["c++", "--version"]).splitlines()[0]
    return {
        "cores": os.cpu_count(),
        "cpu": cpu,
        "kernel": platform.release(),
        "compiler": compiler,
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
    }


# ---- the runs ----------------------------------------------------------------


def micro(build, quick):
    out = run([
        os.path.join(build, "bench", "pt_micro_bench"),
        "--benchmark_format=json",
        f"--benchmark_min_time={0.05 if quick else 0.5}",
    ])
    return json.loads(out)["benchmarks"]


def leagues(build, work, quick):
    rows = []
    for bowlers, teams, repeat in QUICK_LEAGUES if quick else LEAGUES:
        out = run([os.path.join(build, "bench", "pt_league_bench"), work, str(bowlers), str(teams),
                   str(repeat)])
        rows.append(json.loads(out))
    return rows


def terminal(build, work, quick):
    # The demo league for the menus, and a big one to keep a screen run going.
    for name in ("DEMO.LDA", "DEMO.BDA"):
        shutil.copy(os.path.join(ROOT, "demo", name), work)
    run([os.path.join(build, "bench", "pt_league_bench"), work, "20000", "2", "0"])
    argv = [sys.executable, os.path.join(HERE, "terminal_bench.py"), build, work]
    if quick:
        argv.append("--quick")
    return json.loads(run(argv))


# ---- the document ------------------------------------------------------------


def verdict(ok):
    return "meets" if ok else "**misses**"


def table(head, rows):
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def idle_section(rows):
    body = []
    for r in rows:
        reference = r["label"].startswith("reference")
        ok = r["stat_percent"] <= IDLE_TARGET and r["schedstat_percent"] <= IDLE_TARGET
        body.append([
            r["label"] + (f" ({r['note']})" if r.get("note") else ""),
            f"{r['stat_percent']:.2f} %",
            f"{r['schedstat_percent']:.3f} %",
            f"{r['wakeups_per_s']:.0f}",
            r["bytes_written"],
            "reference" if reference else verdict(ok),
        ])
    return "\n".join([
        "## 1. Idle cost",
        "",
        f"Each program waits in a pseudo-terminal (25 x 80, TERM=xterm-256color) for "
        f"{rows[0]['seconds']:.0f} s. The processor time is the change of utime + stime in "
        f"`/proc/PID/stat` (clock ticks of 10 ms, so one tick over the run is "
        f"{100 * 0.01 / rows[0]['seconds']:.1f} %); `/proc/PID/schedstat` gives the same in "
        f"nanoseconds. Target: at most {IDLE_TARGET:g} % of one core. Reference line: a loop "
        "spinning on a non-blocking read of its terminal (`bench/spin_reference.cpp`).",
        "",
        table(["Waiting at", "CPU (stat)", "CPU (schedstat)", "wake-ups/s",
               "bytes written", "target"], body),
    ])


def traffic_section(rows):
    body = []
    for r in rows:
        ratio = r["ratio"]
        bounded = r["kind"] in ("move", "char")
        body.append([
            r["label"],
            r["bytes"],
            r["changed_cells"],
            r["least_bytes"],
            f"{ratio:.2f}" if ratio is not None else "-",
            r["full_repaint_bytes"],
            verdict(ratio is not None and ratio <= TRAFFIC_TARGET) if bounded else "reported",
        ])
    return "\n".join([
        "## 2. Terminal traffic",
        "",
        "Bytes the program writes to its pseudo-terminal in answer to one key, counted until "
        "the output has been quiet for 0.3 s. The screens before and after are emulated "
        "(python3-pyte); the least a terminal needs for the cells that changed is one cursor "
        "move (`ESC [ row ; col H`) per run of neighbouring changed cells in a row, one colour "
        "change (`ESC [ fg ; bg m`, 8 bytes) per run of equal colours in it (a blank matches "
        "any foreground) and the UTF-8 bytes of each glyph. Target: a bar move and a typed "
        f"character within {TRAFFIC_TARGET:g} times that least. Reference line: a full "
        "repaint, the same least for all 2000 cells of the screen after the key.",
        "",
        table(["Key and what it changes", "bytes", "changed cells", "least bytes", "ratio",
               "full repaint", "target"], body),
    ])


def startup_section(rows):
    body = []
    for r in rows:
        reference = r["label"].startswith("reference")
        body.append([
            r["label"],
            r["runs"],
            f"{r['median_ms']:.2f}",
            f"{r['min_ms']:.2f}",
            f"{r['max_ms']:.2f}",
            "reference" if reference else verdict(r["median_ms"] < STARTUP_TARGET_MS),
        ])
    return "\n".join([
        "## 3. Start-up",
        "",
        "From just before the fork of the process on a fresh pseudo-terminal to the arrival of "
        "the output that puts \"PRESS RETURN TO START\" on the (emulated) screen. Target: median "
        f"under {STARTUP_TARGET_MS:g} ms. Reference line: `tput clear`, to the arrival of its "
        "output.",
        "",
        table(["Program", "runs", "median ms", "min ms", "max ms", "target"], body),
    ])


def mb(n):
    return n / 1e6


def league_section(rows):
    body = []
    for r in rows:
        rate = r["file_bytes"] / r["load_s"]
        wc_rate = r["file_bytes"] / r["wc_s"]
        held = (r["maxrss_load_kb"] - r["maxrss_base_kb"]) * 1024
        body.append([
            f"{r['bowlers']:,}",
            f"{r['teams']:,}",
            f"{r['per_team']:,}",
            f"{mb(r['file_bytes']):.2f}",
            f"{r['load_s'] * 1000:.2f}",
            f"{r['load_s'] * 1e9 / r['file_bytes']:.1f}",
            f"{mb(rate):.0f}",
            f"{mb(wc_rate):.0f}",
            f"{r['maxrss_run_kb'] / 1024:.1f}",
            f"{held / 2**20:.1f}",
            f"{held / r['file_bytes']:.2f}",
            f"{r['output_s'] * 1000:.1f}",
            f"{r['row_visits']:.3g}",
            f"{r['output_s'] * 1e9 / r['row_visits']:.1f}",
        ])
    big = [r for r in rows if r["bowlers"] >= 20_000]
    per_byte = [r["load_s"] / r["file_bytes"] for r in big]
    per_visit = [r["output_s"] / r["row_visits"] for r in big]
    memory = [(r["maxrss_load_kb"] - r["maxrss_base_kb"]) * 1024 / r["file_bytes"] for r in big]
    slowest = max(per_visit)
    smallest = min(rows, key=lambda r: r["bowlers"])
    small_held = (smallest["maxrss_load_kb"] - smallest["maxrss_base_kb"]) * 1024
    worst = max(rows, key=lambda r: r["bowlers"])
    quadratic_s = 2 * (worst["bowlers"] / 2 + 1) * worst["bowlers"] * slowest
    return "\n".join([
        "## 4. League size",
        "",
        "Generated leagues (records in team order, averages 100.0 to 229.9), loaded with "
        "`ReadLeagueFile` and `ReadBowlerFile` on the headless console, then one disk run: "
        "`WriteMatchSheets` for the first and the last team, sorting on, to a .CAP file. Each "
        "load and each run is a child process of its own; peak memory is its `ru_maxrss` from "
        f"`wait4`, less that of a child that loads nothing (about {rows[0]['maxrss_base_kb']} "
        "KiB). The sheet's selection scans the whole bowler table once per bowler of the team "
        "and once more, so a run costs 2 x (bowlers per team + 1) x bowlers row visits; the "
        "last column is the run's time per visit. Reference line: `wc -l` on the same two "
        "files (a process start included).",
        "",
        table(["bowlers", "teams", "per team", "files MB", "load ms", "load ns/byte",
               "load MB/s", "wc -l MB/s", "peak MiB (run)", "held MiB (load)", "held / file size",
               "run ms",
               "row visits", "run ns/visit"], body),
        "",
        f"- Loading is linear: from 20 000 to 2 000 000 bowlers the load takes "
        f"{min(per_byte) * 1e9:.1f} to {max(per_byte) * 1e9:.1f} ns per byte of the files.",
        f"- Memory held after a load of 20 000 bowlers or more: {min(memory):.2f} to "
        f"{max(memory):.2f} times the size of the files. For 200 bowlers the held memory "
        f"({small_held / 2**20:.1f} MiB) is a fixed cost of the load (code and buffers "
        "touched), not the league.",
        f"- The run follows the selection's cost: {min(per_visit) * 1e9:.1f} to "
        f"{slowest * 1e9:.1f} ns per row visit over row visits from "
        f"{min(r['row_visits'] for r in big):.3g} to {max(r['row_visits'] for r in big):.3g}. "
        f"At the dearest of these, {worst['bowlers']:,} bowlers in 2 teams would take about "
        f"{quadratic_s / 3600:.0f} hours; that size was not run.",
    ])


def micro_section(rows):
    body = []
    for r in rows:
        if r.get("run_type") == "aggregate":
            continue
        items = r.get("items_per_second")
        rate = r.get("bytes_per_second")
        body.append([
            f"`{r['name']}`",
            f"{r['cpu_time']:.1f} {r['time_unit']}",
            f"{items / 1e6:.1f} M/s" if items else "-",
            f"{rate / 1e6:.0f} MB/s" if rate else "-",
        ])
    return "\n".join([
        "## 5. Micro-benchmarks",
        "",
        "Google Benchmark (Debian's libbenchmark-dev), `bench/micro_bench.cpp`. The "
        "`read_item` cases read 2 000 bowler records (22 000 items) per iteration from memory "
        "(unquoted texts, quoted texts, numbers); `BM_console_read_item` reads them from a file "
        "through the console's `read_item` on channel 1 (one console step per item). "
        "`number_text`, `text_number` and `FormatAverage` (sheet/roster) cycle through typical "
        "values; time is per call. The Debian library prints a warning that it was built as "
        "DEBUG; the timings are those of this project's Release code.",
        "",
        table(["Benchmark", "time per iteration", "items", "bytes"], body),
    ])


def main():
    build, out = os.path.abspath(sys.argv[1]), sys.argv[2]
    quick = "--quick" in sys.argv
    m = machine()
    with tempfile.TemporaryDirectory(prefix="pt-bench-") as work:
        print("micro-benchmarks ...", file=sys.stderr)
        micro_rows = micro(build, quick)
        print("league sizes ...", file=sys.stderr)
        league_rows = leagues(build, work, quick)
        print("terminal: start-up, traffic, idle cost ...", file=sys.stderr)
        term = terminal(build, work, quick)

    notes_path = os.path.join(HERE, "performance_notes.md")
    notes = open(notes_path).read().strip() if os.path.exists(notes_path) else ""
    doc = "\n\n".join(filter(None, [
        "# Performance",
        f"Written by `{COMMAND}` (it builds the Release configuration with "
        f"`-DPT_BUILD_BENCH=ON` in build/bench and runs `bench/report.py`)"
        + (" in its quick mode; the figures are rough" if quick else "") + ".",
        "\n".join([
            f"- Date: {m['date']}",
            f"- Machine: {m['cores']} cores, {m['cpu']}, Linux {m['kernel']}",
            f"- Compiler: {m['compiler']}, -O2",
        ]),
        idle_section(term["idle"]),
        traffic_section(term["traffic"]),
        startup_section(term["startup"]),
        league_section(league_rows),
        micro_section(micro_rows),
        notes,
    ])) + "\n"
    with open(out, "w") as f:
        f.write(doc)
    print(f"wrote {out}", file=sys.stderr)


if __name__ == "__main__":
    main()
