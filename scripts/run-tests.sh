#!/usr/bin/env bash
# Builds and runs every test: the release build, the sanitizer build, the
# real-terminal tests, the plain builds with GCC and Clang, the demo's build
# and the fuzzers. Installs every package these need (scripts/install-deps.sh).
# Every part runs even when one before it failed; the last line sums them up.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

usage() {
  cat <<'USAGE'
Usage: scripts/run-tests.sh [--help]

Installs the packages the tests need (scripts/install-deps.sh), then builds
and runs every test: ctest on the release and the debug (ASan+UBSan) presets,
the plain builds with g++ and clang++, the programs' build without the tests,
a minute of each fuzzer and, with CI=true, the package's install test.
Every part runs even when one before it failed. The last line tells what
passed and failed across the parts: each test of a ctest run counts, and each
other part counts as one. Exit status: 0 when nothing failed, 1 otherwise.
USAGE
}

case "${1:-}" in
  "") ;;
  -h | --help)
    usage
    exit 0
    ;;
  *)
    usage >&2
    exit 2
    ;;
esac

# shellcheck source=scripts/test-parts.sh
source scripts/test-parts.sh

scripts/install-deps.sh || exit 1

for preset in release debug; do
  run_ctest_part "$preset"
done

# The build a packager or a newcomer makes, without the presets (so warnings
# do not stop it), with the distribution's GCC and Clang: it must succeed.
plain_build() {
  local dir="build/plain-$1"
  CXX="$1" cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$dir" --parallel "$(nproc)"
}
for cxx in g++ clang++; do
  run_part plain_build "$cxx"
done

# The build scripts/run-demo.sh makes: the programs alone, without the tests
# and their packages.
programs_build() {
  cmake -S . -B build/programs -G Ninja -DCMAKE_BUILD_TYPE=Release -DPT_BUILD_TESTS=OFF &&
    cmake --build build/programs
}
run_part programs_build

# At least a minute of each fuzzer; any crash, leak or out-of-proportion load fails.
run_part scripts/run-fuzzers.sh 60

# CI (root, a machine of its own) installs the release build's package from
# the archive's dependencies, runs it and purges it again, after the rest.
package_install() {
  PT_INSTALL_TEST=1 ctest --preset release -R '^e2e_package_install$' --no-tests=error
}
if [ "${CI:-}" = true ]; then
  run_part package_install
fi

tally_line
[ "$parts_failed" -eq 0 ]
