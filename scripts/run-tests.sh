#!/usr/bin/env bash
# Builds and runs every test: the release build, the sanitizer build, the
# real-terminal tests and the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

for preset in release debug; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

# At least a minute of each fuzzer; any crash, leak or out-of-proportion load fails.
scripts/run-fuzzers.sh 60
