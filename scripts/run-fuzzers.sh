#!/usr/bin/env bash
# Runs each fuzzer for SECONDS (default 60) on a copy of its seed corpus.
# Fails on any crash, leak, sanitizer report or out-of-proportion load; the
# input that failed is kept as build/fuzz/<target>-crash-* (or -leak-, -oom-,
# -timeout-) and can be replayed with: build/fuzz/tests/fuzz/<target>_fuzzer FILE
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
seconds="${1:-60}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target read_item_fuzzer league_load_fuzzer league_check_fuzzer \
  key_decoder_fuzzer settings_fuzzer schedule_fuzzer batch_args_fuzzer

for target in read_item league_load league_check key_decoder settings schedule batch_args; do
  work="$root/build/fuzz/corpus-$target"
  case $target in
    league_*) seeds="$root/tests/fuzz/corpus/league" ;;  # the load and the check share seeds
    *) seeds="$root/tests/fuzz/corpus/$target" ;;
  esac
  rm -rf "$work"
  mkdir -p "$work"
  cp "$seeds"/* "$work"/
  echo "== $target for ${seconds}s"
  "$root/build/fuzz/tests/fuzz/${target}_fuzzer" "$work" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$root/build/fuzz/$target-"
done
