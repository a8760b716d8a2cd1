#!/usr/bin/env bash
# No function of the programs is longer than 80 lines: a longer one is a
# table (marked NOLINT(readability-function-size) where it is one) or a sign
# to split it. Reads the build's compile_commands.json.
#   tests/docs/function_size_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1"
build="$2"
if ! command -v clang-tidy >/dev/null; then
  echo "function_size: clang-tidy is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
cd "$src"
found=$(find toolkit sheet launcher -name '*.cpp' -print0 |
  xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet \
    -checks='-*,readability-function-size' \
    -config='{CheckOptions: [{key: readability-function-size.LineThreshold, value: 80}]}' \
    2>/dev/null | grep 'warning: function' || true)
if [ -n "$found" ]; then
  echo "functions over 80 lines:" >&2
  echo "$found" >&2
  exit 1
fi
echo "function_size: every function of toolkit/, sheet/ and launcher/ is at most 80 lines"
