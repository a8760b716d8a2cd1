#!/usr/bin/env bash
# Builds the Release configuration with the benchmarks (build/bench) and runs
# them all: idle cost, terminal traffic and start-up in a pseudo-terminal,
# league sizes, the micro-benchmarks, the PDF of a run and of a long night
# (100 000 matches, some four minutes). Writes docs/performance.md.
# --quick: shorter runs and smaller leagues, for checking the harness.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# -O2, as every figure in docs/performance.md was taken.
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DPT_BUILD_BENCH=ON -DPT_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench

# The Debian python3 carries python3-pyte.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" bench/report.py build/bench docs/performance.md "$@"
