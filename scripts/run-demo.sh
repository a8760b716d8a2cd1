#!/usr/bin/env bash
# Builds both programs and starts the launcher in a fresh copy of the demo
# league folder (demo-run/), where ptsheet, the league files and the .CAP
# files live side by side.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
cmake --install build/release --prefix build/release/install >/dev/null

rm -rf demo-run
mkdir -p demo-run
cp demo/*.LDA demo/*.BDA demo-run/
cd demo-run
PATH="$PWD/../build/release/install/bin:$PATH" exec ../build/release/install/bin/ptlaunch
