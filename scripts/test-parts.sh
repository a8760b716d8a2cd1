# shellcheck shell=bash
# The parts of scripts/run-tests.sh and their tally, sourced by it (and by
# its test): a ctest part counts each of its tests, any other part counts
# as one test, passed when its commands succeed.

parts_passed=0
parts_failed=0

# The tests passed and failed of a ctest run, from its output on stdin:
# "PASSED FAILED". Skipped tests count as neither; no summary line (the run
# did not get so far) is one failure.
ctest_counts() {
  local log summary failed total skipped
  log=$(cat)
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' <<<"$log" | tail -n 1)
  if [ -z "$summary" ]; then
    echo "0 1"
    return
  fi
  failed=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$summary")
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$summary")
  skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' <<<"$log" || true)
  echo "$((total - failed - skipped)) $failed"
}

# Adds "PASSED FAILED" to the tally.
tally() {
  parts_passed=$((parts_passed + $1))
  parts_failed=$((parts_failed + $2))
}

# A part that is not ctest's: one test, passed when the command succeeds.
run_part() {
  echo "== $*"
  if "$@"; then tally 1 0; else tally 0 1; fi
}

# A preset configured, built and tested: each of its tests counts; a build
# that fails is one failure.
run_ctest_part() {
  local preset=$1 log
  shift
  echo "== ctest --preset $preset"
  if ! cmake --preset "$preset" || ! cmake --build --preset "$preset"; then
    tally 0 1
    return
  fi
  log=$(mktemp)
  ctest --preset "$preset" "$@" 2>&1 | tee "$log" || true
  # shellcheck disable=SC2046  # two numbers
  tally $(ctest_counts <"$log")
  rm -f "$log"
}

# The last line of the run: what passed and failed across its parts.
tally_line() {
  echo "$parts_passed passed, $parts_failed failed"
}
