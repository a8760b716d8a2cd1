#!/usr/bin/env bash
# scripts/run-tests.sh on a copy of itself whose every command is a stand-in:
# --help only prints the usage, and the last line of a run sums up the parts
# (each ctest test, each other part as one), whatever failed on the way.
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/bin"
cp "$source_dir/scripts/run-tests.sh" "$source_dir/scripts/test-parts.sh" "$work/scripts/"
for stub in install-deps.sh run-fuzzers.sh; do
  # shellcheck disable=SC2016  # expanded by the stub
  printf '#!/bin/sh\necho "%s" >>"$PT_STARTED"\n' "$stub" >"$work/scripts/$stub"
done
# cmake: the debug build and the clang++ build fail; everything else succeeds.
cat >"$work/bin/cmake" <<'STUB'
#!/bin/sh
echo "cmake $*" >>"$PT_STARTED"
case "$*" in *"--build --preset debug"*) exit 1 ;; esac
[ "${CXX:-}" != clang++ ]
STUB
# ctest: the release run has 40 tests, 2 failed and 1 skipped.
cat >"$work/bin/ctest" <<'STUB'
#!/bin/sh
echo "ctest $*" >>"$PT_STARTED"
case "$*" in *e2e_package_install*) exit 0 ;; esac
printf '95%% tests passed, 2 tests failed out of 40\n\nThe following tests did not run:\n'
printf '\t 7 - Some.Test (Skipped)\n\nThe following tests FAILED:\n\t 3 - A (Failed)\n'
exit 8
STUB
chmod +x "$work"/scripts/*.sh "$work"/bin/*
export PT_STARTED="$work/started" PATH="$work/bin:$PATH"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

out=$("$work/scripts/run-tests.sh" --help)
status=$?
[ "$status" -eq 0 ] || fail "--help exits with $status"
[ "$(head -n 1 <<<"$out")" = "Usage: scripts/run-tests.sh [--help]" ] || fail "--help: $out"
[ ! -e "$PT_STARTED" ] || fail "--help started the run: $(cat "$PT_STARTED")"
"$work/scripts/run-tests.sh" --no-such-option >/dev/null 2>&1
status=$?
[ "$status" -eq 2 ] || fail "an unknown option exits with $status"
[ ! -e "$PT_STARTED" ] || fail "an unknown option started the run"

# release 37 passed and 2 failed, debug's build 1 failed, g++ 1 passed,
# clang++ 1 failed, the programs' build and the fuzzers 1 passed each; on
# CI the package's install test 1 passed.
for ci in false true; do
  rm -f "$PT_STARTED"
  out=$(CI=$ci "$work/scripts/run-tests.sh" 2>&1)
  status=$?
  want="40 passed, 4 failed"
  [ "$ci" = true ] && want="41 passed, 4 failed"
  [ "$(tail -n 1 <<<"$out")" = "$want" ] || fail "CI=$ci: last line: $(tail -n 3 <<<"$out")"
  [ "$status" -eq 1 ] || fail "CI=$ci: a run with failures exits with $status"
  grep -q "run-fuzzers.sh" "$PT_STARTED" || fail "CI=$ci: the parts after a failure did not run"
done

exit $((failures > 0))
