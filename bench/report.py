"""Runs every benchmark of bench/ against a Release build and writes
docs/performance.md. Started by scripts/run-benchmarks.sh.

    python3 bench/report.py BUILD_DIR OUTPUT_MD [--quick]
"""

import datetime
import json
import math
import os
import platform
import shutil
import subprocess
import sys
import tempfile

import startup_bench

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
COMMAND = "scripts/run-benchmarks.sh"

# (bowlers, teams, repeats): 200 to 2 000 000 bowlers in 2 to 100 000 teams; the leagues
# of 2 teams of 50 000, 100 000 and 1 000 000 are those of the run targets.
LEAGUES = [
    (200, 2, 5),
    (200, 20, 5),
    (20_000, 2, 3),
    (20_000, 200, 3),
    (20_000, 2_000, 3),
    (100_000, 2, 3),
    (200_000, 2, 3),
    (2_000_000, 2, 3),
    (2_000_000, 20_000, 1),
    (2_000_000, 100_000, 1),
]
QUICK_LEAGUES = [(200, 2, 1), (20_000, 2_000, 1), (100_000, 2, 1), (2_000_000, 2, 1)]
# The same runs with a handicap rule in the league's settings file: a handicap in every
# bowler row and the rule on both lane lines.
HANDICAP_LEAGUES = [(100_000, 2, 3), (2_000_000, 2, 3)]
QUICK_HANDICAP_LEAGUES = [(2_000_000, 2, 1)]
SCALE_PER_TEAM = (50_000, 100_000, 1_000_000)  # bowlers per team of the scaling targets
LOAD_LEAGUE = 2_000_000  # bowlers of the load target's league, in 2 teams

IDLE_TARGET = 1.0  # percent of one core
WAKEUP_TARGET = 2.0  # voluntary context switches a second while a program waits
MOVE_TARGET = 1.1  # times the least bytes, for a bar move
CHAR_TARGET = 1.0  # a typed character: at most the least
STARTUP_TARGET_MS = 20.0
RUN_LOAD_TARGET = 3.0  # disk run of 1 000 000 per team, times its league's load
SCALE_TARGET = 15.0  # run time for 10x the bowlers per team
LOAD_RATE_TARGET = 500.0  # MB/s of file bytes, core load of 2 000 000 bowlers
HELD_TARGET = 1.5  # memory held after that load, times the files' size
PDF_TARGET_MS = 50.0  # the PDF of a two-team run
SIDE_BY_SIDE_BOWLERS = 2_000_000  # the leagues of the load side by side, in 2 teams
SIDE_BY_SIDE_ROUNDS = 5
CALLGRIND_BOWLERS = 200_000  # the leagues callgrind counts the load's instructions on
WC_TARGET = 13.0  # the whole command's load of the plain league, times wc -l
RATE_TARGET = 1000.0  # MB/s of file bytes, the core's load of the plain league
UTF8_TARGET = 1.3  # the UTF-8 league's load, times its CP437 copy's
PDF_PROCESSES = 5  # each makes its first PDF cold, then the repeats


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
    runs = [(case, []) for case in (QUICK_LEAGUES if quick else LEAGUES)]
    runs += [(case, ["handicap"]) for case in (QUICK_HANDICAP_LEAGUES if quick
                                                else HANDICAP_LEAGUES)]
    for (bowlers, teams, repeat), variant in runs:
        out = run([os.path.join(build, "bench", "pt_league_bench"), work, str(bowlers), str(teams),
                   str(repeat)] + variant)
        rows.append(json.loads(out))
    return rows


def side_by_side(build, work, quick):
    """The three leagues loaded in turn, and callgrind's count of the load's instructions."""
    folder = os.path.join(work, "loads")
    os.makedirs(folder, exist_ok=True)
    bench = os.path.join(build, "bench", "pt_load_bench")
    ptsheet = os.path.join(build, "sheet", "ptsheet")
    bowlers = 200_000 if quick else SIDE_BY_SIDE_BOWLERS
    out = run([bench, folder, str(bowlers), "1" if quick else str(SIDE_BY_SIDE_ROUNDS), ptsheet])
    rows = [json.loads(line) for line in out.splitlines() if line.strip()]
    counted = os.path.join(work, "counted")
    os.makedirs(counted, exist_ok=True)
    run([bench, counted, str(20_000 if quick else CALLGRIND_BOWLERS), "0", ptsheet])
    for r in rows:
        r["instructions"] = None
        if shutil.which("valgrind") is None:
            continue
        target = os.path.join(counted, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={target}",
                        "--toggle-collect=pt::sheet::LoadLeague*", bench, "--load", counted,
                        r["league"]], check=True, capture_output=True)
        with open(target) as f:
            totals = [line for line in f if line.startswith(("summary:", "totals:"))]
        size = sum(os.path.getsize(os.path.join(counted, r["league"] + suffix))
                   for suffix in (".LDA", ".BDA"))
        r["instructions"] = int(totals[-1].split()[1]) / size
        r["counted_bowlers"] = 20_000 if quick else CALLGRIND_BOWLERS
    return rows


def side_by_side_section(rows):
    by = {r["league"]: r for r in rows}
    lines = []
    for r in rows:
        rate = mb(r["file_bytes"]) / r["core_s"]
        per_byte = "-" if r["instructions"] is None else f"{r['instructions']:.1f}"
        lines.append([r["league"], count(r["bowlers"]), f"{mb(r['file_bytes']):.2f}",
                      f"{r['core_s'] * 1000:.1f}", f"{rate:.0f}", f"{r['process_s'] * 1000:.1f}",
                      f"{r['wc_s'] * 1000:.1f}", f"{r['process_s'] / r['wc_s']:.1f}", per_byte])
    plain, cp437, utf8 = by["PLAIN"], by["CP437"], by["UTF8"]
    rate = mb(plain["file_bytes"]) / plain["core_s"]
    wc_ratio = plain["process_s"] / plain["wc_s"]
    core_ratio = utf8["core_s"] / cp437["core_s"]
    process_ratio = utf8["process_s"] / cp437["process_s"]
    targets = [
        ["core load of the plain league", f"{rate:.0f} MB/s", f"at least {RATE_TARGET:.0f} MB/s",
         verdict(rate >= RATE_TARGET)],
        ["the command's load of it / wc -l", f"{wc_ratio:.1f}x", f"at most {WC_TARGET:g}x",
         verdict(wc_ratio <= WC_TARGET)],
        ["UTF-8 league / its CP437 copy, core load", f"{core_ratio:.2f}x",
         f"at most {UTF8_TARGET:g}x", verdict(core_ratio <= UTF8_TARGET)],
        ["UTF-8 league / its CP437 copy, the command", f"{process_ratio:.2f}x",
         f"at most {UTF8_TARGET:g}x", verdict(process_ratio <= UTF8_TARGET)],
    ]
    return "\n".join([
        "## 10. The load side by side",
        "",
        "`bench/load_bench.cpp`: three leagues of the same records in 2 teams, the plain one of "
        "section 4 (PLAIN), a copy with an E acute in every surname in CP437 (CP437, one byte) "
        "and in UTF-8 (UTF8, two bytes), loaded in turn, round after round, after a round that "
        "warms the page cache. The core load is `LoadLeague` in a child process of its own; the "
        "command is the whole program from its spawn to its exit, `ptsheet --league NAME "
        "--match 'NO SUCH TEAM,,1' --output NAME.txt` (the league loaded, then the match refused "
        "with status 2, nothing written); `wc -l` reads the same two files. Medians of "
        f"{rows[0]['rounds']} rounds. Instructions per byte of the files: callgrind "
        "(valgrind) counting `LoadLeague` alone on the same leagues of "
        f"{count(rows[0].get('counted_bowlers', CALLGRIND_BOWLERS))} bowlers.",
        "",
        table(["league", "bowlers", "files MB", "core load ms", "core MB/s", "command ms",
               "wc -l ms", "command / wc -l", "instructions / byte"], lines),
        "",
        table(["Target", "measured", "limit", "result"], targets),
    ])


def pdf(build, quick):
    argv = [os.path.join(build, "bench", "pt_pdf_bench"), os.path.join(ROOT, "demo"),
            "10" if quick else "50"]
    return [json.loads(run(argv)) for _ in range(1 if quick else PDF_PROCESSES)]


def terminal(build, work, quick):
    # The demo league for the menus, and a big one to keep a screen run going.
    for name in ("DEMO.LDA", "DEMO.BDA"):
        shutil.copy(os.path.join(ROOT, "demo", name), work)
    run([os.path.join(build, "bench", "pt_league_bench"), work, "2000000", "2", "0"])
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
        if "missing" in r:
            body.append([r["label"], "-", "-", "-", "-", "not reached: " + r["missing"]])
            continue
        reference = r["label"].startswith("reference")
        ok = (r["stat_percent"] <= IDLE_TARGET and r["schedstat_percent"] <= IDLE_TARGET
              and r["wakeups_per_s"] <= WAKEUP_TARGET)
        body.append([
            r["label"] + (f" ({r['note']})" if r.get("note") else ""),
            f"{r['stat_percent']:.2f} %",
            f"{r['schedstat_percent']:.3f} %",
            f"{r['wakeups_per_s']:.1f}",
            r["bytes_written"],
            "reference" if reference else verdict(ok),
        ])
    seconds = next(r["seconds"] for r in rows if "seconds" in r)
    return "\n".join([
        "## 1. Idle cost",
        "",
        f"Each program waits in a pseudo-terminal (25 x 80, TERM=xterm-256color) for "
        f"{seconds:.0f} s at each kind of wait: the prompts that wait for RETURN, the "
        "field editor, the highlight menus, the print confirmation, the screen run held at a "
        "full screen and paused by F1. The processor time is the change of utime + stime in "
        f"`/proc/PID/stat` (clock ticks of 10 ms, so one tick over the run is "
        f"{100 * 0.01 / seconds:.1f} %); `/proc/PID/schedstat` gives the same in "
        "nanoseconds. Wake-ups are the voluntary context switches of `/proc/PID/status` over "
        f"the wait, per second. Targets: at most {IDLE_TARGET:g} % of one core and at most "
        f"{WAKEUP_TARGET:g} wake-ups a second. Reference line: a loop spinning on a non-blocking "
        "read of its terminal (`bench/spin_reference.cpp`), which never sleeps and so never "
        "switches voluntarily.",
        "",
        table(["Waiting at", "CPU (stat)", "CPU (schedstat)", "wake-ups/s",
               "bytes written", "target"], body),
    ])


def traffic_section(rows):
    body = []
    for r in rows:
        ratio = r["ratio"]
        bounded = r["kind"] in ("move", "char")
        target = MOVE_TARGET if r["kind"] == "move" else CHAR_TARGET
        body.append([
            r["label"],
            r["bytes"],
            r["changed_cells"],
            r["least_bytes"],
            f"{ratio:.2f}" if ratio is not None else "-",
            r["full_repaint_bytes"],
            verdict(ratio is not None and ratio <= target) if bounded else "reported",
        ])
    return "\n".join([
        "## 2. Terminal traffic",
        "",
        "Bytes the program writes to its pseudo-terminal in answer to one key, counted until "
        "the output has been quiet for 0.3 s. The screens before and after are emulated "
        "(python3-pyte); the least a terminal needs for the cells that changed is one cursor "
        "move (`ESC [ row ; col H`) per run of neighbouring changed cells in a row, one colour "
        "change (`ESC [ fg ; bg m`, 8 bytes) per run of equal colours in it (a blank matches "
        "any foreground) and the UTF-8 bytes of each glyph. Target: a bar move within "
        f"{MOVE_TARGET:g} times that least, a typed character at most that least. Reference line: a full "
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


def count(n):
    """A count for the text: 2 000 000."""
    return f"{n:,}".replace(",", " ")


def span(values, scale, fmt):
    """The range of the values, scaled, or the one value when they agree."""
    low, high = format(min(values) * scale, fmt), format(max(values) * scale, fmt)
    return low if low == high else f"{low} to {high}"


def find_league(rows, bowlers, teams):
    return next((r for r in rows if r["bowlers"] == bowlers and r["teams"] == teams), None)


def held_ratios(r):
    """Memory held after the core's load per byte of the files: the league's own count
    (League::bytes_held) and the child's peak RSS less the baseline child's."""
    rss = (r["maxrss_load_kb"] - r["maxrss_base_kb"]) * 1024
    return r["held_bytes"] / r["file_bytes"], rss / r["file_bytes"]


def league_targets(rows):
    """One row per target: what it asks, the figure measured, the limit, the verdict."""
    small, mid, big = (find_league(rows, 2 * n, 2) for n in SCALE_PER_TEAM)
    body = []

    def add(what, measured, limit, ok):
        body.append([what, measured, limit, verdict(ok) if ok is not None else "not run"])

    if big:
        ratio = big["run_s"] / big["flow_load_s"]
        add(f"{count(big['per_team'])} per team: disk run / the program's load of the league",
            f"{ratio:.2f}x ({big['run_s'] * 1000:.0f} / {big['flow_load_s'] * 1000:.0f} ms)",
            f"at most {RUN_LOAD_TARGET:g}x", ratio <= RUN_LOAD_TARGET)
    else:
        add("disk run / load of the league", "-", f"at most {RUN_LOAD_TARGET:g}x", None)
    for low in (mid, small):
        if not (low and big):
            continue
        size = big["per_team"] / low["per_team"]
        ratio = big["run_s"] / low["run_s"]
        per_ten = ratio ** (1 / math.log10(size))
        shown = f"{ratio:.1f}x" if size == 10 else f"{ratio:.1f}x, {per_ten:.1f}x per 10x"
        add(f"run time, {size:g}x the bowlers per team ({count(low['per_team'])} to "
            f"{count(big['per_team'])})", shown, f"about {SCALE_TARGET:g}x per 10x",
            per_ten <= SCALE_TARGET)
    load = find_league(rows, LOAD_LEAGUE, 2)
    if load:
        rate = load["file_bytes"] / load["load_s"]
        by_count, by_rss = held_ratios(load)
        add(f"core load of {count(LOAD_LEAGUE)} bowlers", f"{mb(rate):.0f} MB/s",
            f"at least {LOAD_RATE_TARGET:g} MB/s", mb(rate) >= LOAD_RATE_TARGET)
        add("held after it / files, League::bytes_held()", f"{by_count:.2f}",
            f"at most {HELD_TARGET:g}", by_count <= HELD_TARGET)
        add("held after it / files, peak RSS less the baseline", f"{by_rss:.2f}",
            f"at most {HELD_TARGET:g}", by_rss <= HELD_TARGET)
    else:
        add("core load", "-", f"at least {LOAD_RATE_TARGET:g} MB/s", None)
    return table(["Target", "measured", "limit", "result"], body)


def handicap_table(rows, ruled):
    """The runs with a handicap rule beside the same leagues' runs without one."""
    body = []
    for r in ruled:
        plain = find_league(rows, r["bowlers"], r["teams"])
        ratio = r["run_s"] / r["flow_load_s"]
        big = r["per_team"] == SCALE_PER_TEAM[-1]
        body.append([
            f"{r['bowlers']:,}", f"{r['per_team']:,}",
            f"{plain['run_s'] * 1000:.1f}" if plain else "-",
            f"{r['run_s'] * 1000:.1f}",
            f"{r['run_s'] / plain['run_s']:.2f}" if plain else "-",
            f"{r['run_s'] * 1e9 / r['sheet_rows']:.0f}",
            f"{ratio:.2f}",
            verdict(ratio <= RUN_LOAD_TARGET) if big else "reported",
        ])
    return table(["bowlers", "per team", "run ms, no rule", "run ms, rule", "rule / no rule",
                  "run ns / sheet row, rule", "run / load, rule", "target"], body)


def league_section(all_rows):
    rows = [r for r in all_rows if not r.get("handicap")]
    ruled = [r for r in all_rows if r.get("handicap")]
    body = []
    for r in rows:
        by_count, by_rss = held_ratios(r)
        body.append([
            f"{r['bowlers']:,}",
            f"{r['teams']:,}",
            f"{r['per_team']:,}",
            f"{mb(r['file_bytes']):.2f}",
            f"{r['load_s'] * 1000:.2f}",
            f"{mb(r['file_bytes'] / r['load_s']):.0f}",
            f"{mb(r['file_bytes'] / r['wc_s']):.0f}",
            f"{by_count:.2f}",
            f"{by_rss:.2f}",
            f"{r['flow_load_s'] * 1000:.2f}",
            f"{r['run_s'] * 1000:.1f}",
            f"{r['run_s'] / r['flow_load_s']:.2f}",
            f"{r['sheet_rows']:,}",
            f"{r['run_s'] * 1e9 / r['sheet_rows']:.0f}",
            f"{r['maxrss_run_kb'] / 1024:.1f}",
        ])
    big = [r for r in rows if r["bowlers"] >= 20_000]
    per_byte = [r["load_s"] / r["file_bytes"] for r in big]
    memory = [held_ratios(r)[0] for r in big]
    two_teams = [r for r in big if r["teams"] == 2]
    per_row = [r["run_s"] / r["sheet_rows"] for r in two_teams]
    many = [r for r in big if r["teams"] > 2]
    per_bowler = [r["run_s"] / (2 * r["bowlers"]) for r in many]
    smallest = min(rows, key=lambda r: r["bowlers"])
    small_held = (smallest["maxrss_load_kb"] - smallest["maxrss_base_kb"]) * 1024
    flow_ratio = [r["flow_load_s"] / r["load_s"] for r in big]
    notes = [
        f"- Loading is linear: from {count(min(r['bowlers'] for r in big))} to "
        f"{count(max(r['bowlers'] for r in big))} bowlers the core's load takes "
        f"{span(per_byte, 1e9, '.2f')} ns per byte of the files; the program's load of the "
        f"same files (its messages and the print menu included) takes "
        f"{span(flow_ratio, 1, '.2f')} times as long.",
        f"- Memory held after a load of 20 000 bowlers or more (League::bytes_held()): "
        f"{span(memory, 1, '.2f')} times the size of the files. For "
        f"{count(smallest['bowlers'])} bowlers the peak memory ({small_held / 2**20:.1f} MiB "
        "over the baseline) is a fixed cost of the load (code and buffers touched), not the "
        "league.",
    ]
    if len(two_teams) >= 2:
        low = min(two_teams, key=lambda r: r["per_team"])
        high = max(two_teams, key=lambda r: r["per_team"])
        growth = (high["run_s"] / high["sheet_rows"]) / (low["run_s"] / low["sheet_rows"])
        sort_growth = math.log(high["per_team"]) / math.log(low["per_team"])
        notes.append(
            f"- In leagues of 2 teams the run costs {span(per_row, 1e9, '.0f')} ns per bowler "
            f"row of the sheets from {count(low['per_team'])} to {count(high['per_team'])} "
            f"bowlers per team: {growth:.2f} times as much per row at the larger size, where "
            f"the sort's n log n alone would give {sort_growth:.2f} times.")
    if per_bowler:
        notes.append(
            "- With many small teams the passes over the whole bowler table (one per sheet) "
            f"dominate: {span(per_bowler, 1e9, '.1f')} ns per bowler of the league and pass.")
    return "\n".join([
        "## 4. League size",
        "",
        "Generated leagues (records in team order, averages 100.0 to 229.9). The core's load "
        "is `LoadLeague(LeagueFilesNamed(...))` without a console, in a child process of its "
        "own. The disk run is the whole program, `RunSheetProgram` on the headless console, in "
        "another child, with a key script: RETURN at \"PRESS RETURN TO START\", the league name, "
        "the disk drive, the first and the last team on lane 7, no rounding, sorting on, RETURN "
        "to print and the sheet name; the program then waits in the exit menu, where the script "
        "runs out. A backend that looks at the screen whenever the program is about to wait "
        "times the program's load (from the RETURN after the league name to the print menu) and "
        "the run (from the RETURN after the sheet name to the exit menu). Each sheet takes one "
        "pass over the league's bowler rows, sorts the team's rows by average (n log n) and "
        "writes a row and a rule per bowler, one console step per line; the run's cost is "
        "given per bowler row of the sheets. The .CAP file of the last run is compared with "
        "the core's `SheetRunText` of the same match. Peak memory is `ru_maxrss` from `wait4`, "
        f"less that of a child that loads nothing (about {rows[0]['maxrss_base_kb']} KiB); "
        "\"held / files\" is memory held after the core's load per byte of the two files. "
        "Reference line: `wc -l` on the same two files (a process start included). Times are "
        "medians of the repeats.",
        "",
        table(["bowlers", "teams", "per team", "files MB", "core load ms", "core load MB/s",
               "wc -l MB/s", "held / files (bytes_held)", "held / files (RSS)",
               "program load ms", "run ms", "run / load", "sheet rows", "run ns / sheet row",
               "peak MiB (run)"], body),
        "",
        "\n".join(notes),
        "",
        "Targets: the disk run of 1 000 000 bowlers per team takes at most 3 times its "
        "league's load; 10 times the bowlers per team cost at most about 15 times the run's "
        "time (the pair 50 000 to 1 000 000 is 20 times, so its ratio is taken per 10 times: "
        "ratio ^ (1 / log10 20)); the core loads the 2 000 000-bowler league at 500 MB/s of "
        "file bytes or more and then holds at most 1.5 times the files' size.",
        "",
        league_targets(rows),
    ] + ([
        "",
        "With a handicap rule: the same disk runs with the league's settings file BENCH.toml "
        "(`[handicap]` 90% of 220, maximum 60), so that every bowler row holds a handicap and "
        "both lane lines the rule; the .CAP file is compared with the core's text of the match "
        "under the same rule. Target: the run of 1 000 000 bowlers per team still takes at "
        "most 3 times its league's load.",
        "",
        handicap_table(rows, ruled),
    ] if ruled else []))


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
        "`number_text`, `text_number` and `FormatAverage` (sheet/core/roster) cycle through typical "
        "values; time is per call. The Debian library prints a warning that it was built as "
        "DEBUG; the timings are those of this project's Release code.",
        "",
        table(["Benchmark", "time per iteration", "items", "bytes"], body),
    ])


def batch(build, work, quick):
    """The command-line form: a schedule of 100 matches against its league's load."""
    folder = os.path.join(work, "batch")
    os.makedirs(folder, exist_ok=True)
    out = run([os.path.join(build, "bench", "pt_batch_bench"), folder, "3" if quick else "15"])
    return json.loads(out)


BATCH_TARGET = 3.0  # the schedule's .CAP, times the league's load
BATCH_MEMORY_SLACK_KB = 2048  # over the load's peak and the schedule's bytes


def batch_section(r):
    ratio = r["batch_s"] / r["load_s"]
    return "\n".join([
        "## 7. The command-line form",
        "",
        f"`bench/batch_bench.cpp`: a schedule of {r['matches']} matches (each team of the first "
        f"{2 * r['matches']} plays one match) on a generated league of {count(r['teams'])} teams "
        f"of {r['per_team']} bowlers, run as `ptsheet --league BENCH --schedule NIGHT.csv "
        "--output NIGHT.CAP` does it (`RunBatch`: the league loaded, the schedule read and "
        "checked, the .CAP written beside its name and renamed into place), against the core's "
        "load of the same league alone. The team rows of the league are indexed once, and the "
        "bowler rows of the night's teams alone, so a match costs its own bowlers, not a pass "
        f"over the league. Medians of {r['repeat']} runs, taken before the memory runs below "
        "(whose files would still be going to the disk). "
        f"Target: at most {BATCH_TARGET:g} times the load.",
        "",
        table(["league load ms", "whole command ms", ".CAP MB", "command / load", "target"],
              [[f"{r['load_s'] * 1000:.2f}", f"{r['batch_s'] * 1000:.2f}", f"{mb(r['cap_bytes']):.2f}",
                f"{ratio:.2f}", verdict(ratio <= BATCH_TARGET)]]),
        "",
        "Peak memory of the same command on longer schedules of the same league (the pairs come "
        "round again), to a .CAP and to a .txt file, each run in a child process of its own: "
        "`ru_maxrss` less that of a child that does nothing. The text goes to the file line by "
        "line as it is made, and the schedule is copied once into an unnamed temporary file and "
        "read from there a piece at a time, once to check it and once to write it; what the "
        "command holds beyond the league is a piece of the schedule and one sheet. The league's "
        f"load alone peaks at {r['load_peak_kb'] / 1024:.1f} MiB. Target: at "
        "most the load's peak, the schedule's size and "
        f"{BATCH_MEMORY_SLACK_KB // 1024} MiB.",
        "",
        table(["matches", "schedule MB", ".CAP MB", "peak MiB .CAP", "peak MiB .txt", "target"],
              [[count(m["matches"]), f"{mb(m['schedule_bytes']):.2f}",
                f"{mb(m['cap_bytes']):.0f}",
                f"{m['cap_peak_kb'] / 1024:.1f}", f"{m['txt_peak_kb'] / 1024:.1f}",
                verdict(max(m["cap_peak_kb"], m["txt_peak_kb"]) <= r["load_peak_kb"]
                        + m["schedule_bytes"] / 1024 + BATCH_MEMORY_SLACK_KB)]
               for m in r["memory"]]),
    ])


def check(build, work, quick):
    """The league check on generated leagues, against their load."""
    folder = os.path.join(work, "check")
    os.makedirs(folder, exist_ok=True)
    argv = [os.path.join(build, "bench", "pt_check_bench"), folder, "3" if quick else "5"]
    out = run(argv + (["--quick"] if quick else []))
    return [json.loads(line) for line in out.splitlines() if line.strip()]


CHECK_TIME_TARGET = 10.0   # the check, times the league's load
CHECK_MEMORY_TARGET = 3.0  # the check's peak memory, times the files' size
CHECK_STREAM_MIB = 8       # the check's peak memory above the load's: a record, not the file


def check_section(rows):
    lines = []
    for r in rows:
        ratio = r["check_s"] / r["load_s"]
        held = r["check_peak_kb"] * 1024 / r["file_bytes"]
        above_load = (r["check_peak_kb"] - r["load_peak_kb"]) / 1024
        ok = (ratio <= CHECK_TIME_TARGET and above_load <= CHECK_STREAM_MIB
              and (r["file_bytes"] < 10 << 20 or held <= CHECK_MEMORY_TARGET))
        layout = "no line ends" if r.get("one_line") else "a record a line"
        lines.append([count(r["bowlers"]), count(r["teams"]), layout, f"{mb(r['file_bytes']):.2f}",
                      f"{r['load_s'] * 1000:.1f}", f"{r['check_s'] * 1000:.1f}", f"{ratio:.2f}",
                      f"{r['load_peak_kb'] / 1024:.1f}", f"{r['check_peak_kb'] / 1024:.1f}",
                      f"{held:.2f}",
                      "clean" if r["status"] == 0 else f"status {r['status']}", verdict(ok)])
    return "\n".join([
        "## 8. The league check",
        "",
        "`bench/check_bench.cpp`: `ptsheet --check-league BENCH` (`CheckLeagueNamed`, its report "
        "to /dev/null) on generated leagues, against the core's load of the same files, each in a "
        "child process of its own; peak memory is `ru_maxrss` less that of a child that does "
        "nothing. The check streams each file three times (its text encoding, how it is laid "
        "out, then record by record), holding one record at a time, and then loads both as the "
        "program does: its peak is the load's and a record's. One league has its bowler file "
        "written with no line ends (a comma after each record), which the loader reads alike. "
        f"Medians of {rows[0]['repeat']} runs. Targets: at most {CHECK_TIME_TARGET:g} times the "
        f"load's time, a peak at most {CHECK_STREAM_MIB} MiB above the load's, and, from 10 MB "
        f"of files, a peak of at most {CHECK_MEMORY_TARGET:g} times the files' size.",
        "",
        table(["bowlers", "teams", "bowler file", "files MB", "load ms", "check ms",
               "check / load", "load peak MiB", "check peak MiB", "peak / files", "result",
               "target"], lines),
    ])


def lookup(build, work, quick):
    """Teams found by name: one night from a league of 20 teams and from one of 2 000."""
    folder = os.path.join(work, "lookup")
    os.makedirs(folder, exist_ok=True)
    out = run([os.path.join(build, "bench", "pt_team_lookup_bench"), folder,
               "3" if quick else "9"])
    return json.loads(out)


LOOKUP_TARGET = 2.0  # the night from 2 000 teams, times the same from 20


def lookup_section(r):
    ratio = r["big_s"] / r["small_s"]
    return "\n".join([
        "## 11. Teams found by name",
        "",
        f"`bench/team_lookup_bench.cpp`: one night of {count(r['matches'])} matches, "
        f"{r['small_teams']} teams paired round and round, from a league of those "
        f"{r['small_teams']} teams and from a generated one of {count(r['big_teams'])} whose "
        f"last {r['small_teams']} they are ({r['per_team']} bowlers a team, their records the "
        "same in both; last, where a search through the team records would go furthest), run "
        "as `ptsheet "
        "--league L --schedule NIGHT.csv --output NIGHT.CAP` does it (`RunBatch`), the two "
        "leagues taken in turn. The league's team names are put in maps once a load (by their "
        "own names and folded), so finding a match's two teams costs the same for 20 teams or "
        "2 000; what grows with the league is its load. The two .CAP files are compared byte "
        f"for byte. Medians of {r['repeat']} runs. Target: the night from "
        f"{count(r['big_teams'])} teams within {LOOKUP_TARGET:g} times the night from "
        f"{r['small_teams']}, and the same sheets.",
        "",
        table(["20 teams ms", "2 000 teams ms", ".CAP MB", "2 000 / 20", "same .CAP", "target"],
              [[f"{r['small_s'] * 1000:.1f}", f"{r['big_s'] * 1000:.1f}",
                f"{mb(r['cap_bytes']):.1f}", f"{ratio:.2f}",
                "yes" if r["identical"] else "no",
                verdict(ratio <= LOOKUP_TARGET and r["identical"])]]),
    ])


def pdf_section(rows):
    firsts = sorted(r["first_ms"] for r in rows)
    later = sorted(r["median_ms"] for r in rows)
    first, warm = firsts[len(firsts) // 2], later[len(later) // 2]
    r = rows[0]
    body = [
        ["first PDF of a process (fontconfig and the font loaded)", f"{first:.2f}",
         span(firsts, 1, ".2f"), verdict(first < PDF_TARGET_MS)],
        [f"each later PDF (median of {r['repeats']})", f"{warm:.2f}", span(later, 1, ".2f"),
         verdict(warm < PDF_TARGET_MS)],
    ]
    return "\n".join([
        "## 6. PDF of a run",
        "",
        "`bench/pdf_bench.cpp`: the demo league's two-team run (PIN PALS and ALLEY CATS, lane 7, "
        f"{r['lines']} lines) made into a PDF by `WritePdf` (toolkit/pdf) as the printer's PDF form "
        "makes it: a page a sheet, A4, 36 pt margins, DejaVu Sans Mono at "
        f"{r['font_size']:.2f} pt, {r['lines_per_page']} lines a page. The result has "
        f"{r['pages']} pages and {r['bytes']:,} bytes. The first PDF of a process also pays for "
        "fontconfig's set-up and the font's loading, which a program run pays once, at its first "
        f"print job. {len(rows)} processes; the median of their figures "
        f"and their range. Target: under {PDF_TARGET_MS:g} ms.",
        "",
        table(["PDF", "median ms", "range ms", "target"], body),
    ])


PDF_MEMORY_MATCHES = (200, 1000, 2000)  # side by side, each run REPEAT times
PDF_MEMORY_LONG = 100_000  # once, the longest run
PDF_MEMORY_RATIO = 1.5  # peak of 2 000 matches, times that of 200
PDF_MEMORY_LONG_SLACK = 1.05  # peak of 100 000 matches, times that of 1 000


def pdf_memory(build, work, quick):
    """A night's PDF on schedules of growing length: peak memory and time."""
    folder = os.path.join(work, "pdf_memory")
    os.makedirs(folder, exist_ok=True)
    bench = os.path.join(build, "bench", "pt_pdf_memory_bench")
    demo = os.path.join(ROOT, "demo")
    short = json.loads(run([bench, demo, folder, "1" if quick else "5"]
                           + [str(m) for m in PDF_MEMORY_MATCHES]))
    long_matches = 10_000 if quick else PDF_MEMORY_LONG
    longest = json.loads(run([bench, demo, folder, "1", str(long_matches)]))
    short["rows"] += longest["rows"]
    return short


def pdf_memory_section(r):
    rows = {(m["matches"], m["pages"]): m for m in r["rows"]}
    longest = max(m["matches"] for m in r["rows"])
    lines = []
    for m in r["rows"]:
        if m["matches"] == 2000:
            target = f"at most {PDF_MEMORY_RATIO:g} x 200's"
            ok = m["peak_kb"] <= PDF_MEMORY_RATIO * rows[(200, m["pages"])]["peak_kb"]
        elif m["matches"] == longest:
            target = "at most 1 000's"
            ok = m["peak_kb"] <= PDF_MEMORY_LONG_SLACK * rows[(1000, m["pages"])]["peak_kb"]
        else:
            target, ok = "", None
        lines.append([count(m["matches"]), m["pages"], f"{mb(m['pdf_bytes']):.1f}",
                      f"{m['peak_kb'] / 1024:.1f}", f"{m['seconds']:.2f}", target,
                      "" if ok is None else verdict(ok)])
    return "\n".join([
        "## 6b. PDF of a long night",
        "",
        "`bench/pdf_memory_bench.cpp`: `ptsheet --league DEMO --schedule NIGHT.csv --output "
        "NIGHT.pdf --paper A4 --pages team|match` as `RunBatch` runs it, on schedules of the "
        "demo's first week (four matches) over and over, each run in a child process of its "
        "own: its `ru_maxrss` (a child that does nothing: "
        f"{r['baseline_kb'] / 1024:.1f} MiB) and its time, medians of {r['repeat']} runs "
        f"(the {count(longest)} matches once). Each page is set and written to the file as "
        "soon as it is known what it holds, so a run holds a page, or a match whose sheets "
        "share one, however long the schedule. The schedule is read from a copy in an unnamed "
        "temporary file, a piece at a time. cairo keeps a record of every page and object of "
        "its document until its end (some 60 bytes a page), so a document longer than 1 000 "
        "pages is made as cairo documents of 1 000 pages joined into one as each ends, their "
        "objects renumbered and the cross-reference lines kept in a temporary file: a run "
        "holds the record of one part. Each part carries its own font subsets, some 24 KB. "
        "Targets: 2 000 matches within "
        f"{PDF_MEMORY_RATIO:g} times the peak of 200; {count(longest)} within the peak of 1 000 "
        f"(to {round((PDF_MEMORY_LONG_SLACK - 1) * 100)}% for the noise of a measure).",
        "",
        table(["matches", "pages", "PDF MB", "peak MiB", "seconds", "target", "result"], lines),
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
        print("command-line form ...", file=sys.stderr)
        batch_row = batch(build, work, quick)
        print("league check ...", file=sys.stderr)
        check_rows = check(build, work, quick)
        print("teams found by name ...", file=sys.stderr)
        lookup_row = lookup(build, work, quick)
        print("terminal: start-up, traffic, idle cost ...", file=sys.stderr)
        term = terminal(build, work, quick)
        print("the load side by side ...", file=sys.stderr)
        load_rows = side_by_side(build, work, quick)
        print("PDF of a run ...", file=sys.stderr)
        pdf_rows = pdf(build, quick)
        print("PDF of a long night ...", file=sys.stderr)
        pdf_memory_row = pdf_memory(build, work, quick)
        print("start-up side by side ...", file=sys.stderr)
        startup_rows = startup_bench.measure(build, 5 if quick else startup_bench.RUNS)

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
        pdf_section(pdf_rows),
        pdf_memory_section(pdf_memory_row),
        batch_section(batch_row),
        check_section(check_rows),
        startup_bench.section(startup_rows),
        side_by_side_section(load_rows),
        lookup_section(lookup_row),
        notes,
    ])) + "\n"
    with open(out, "w") as f:
        f.write(doc)
    print(f"wrote {out}", file=sys.stderr)


if __name__ == "__main__":
    main()
