#!/usr/bin/env bash
# Builds and runs every test: the release build, the sanitizer build, the
# real-terminal tests, the plain builds with GCC and Clang, the demo's build
# and the fuzzers. Installs every package these need (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

for preset in release debug; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

# The build a packager or a newcomer makes, without the presets (so warnings
# do not stop it), with the distribution's GCC and Clang: it must succeed.
for cxx in g++ clang++; do
  dir="build/plain-$cxx"
  CXX="$cxx" cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$dir" --parallel "$(nproc)"
done

# The build scripts/run-demo.sh makes: the programs alone, without the tests
# and their packages.
cmake -S . -B build/programs -G Ninja -DCMAKE_BUILD_TYPE=Release -DPT_BUILD_TESTS=OFF
cmake --build build/programs

# At least a minute of each fuzzer; any crash, leak or out-of-proportion load fails.
scripts/run-fuzzers.sh 60

# CI (root, a machine of its own) installs the release build's package from
# the archive's dependencies, runs it and purges it again, after the rest.
if [ "${CI:-}" = true ]; then
  PT_INSTALL_TEST=1 ctest --preset release -R '^e2e_package_install$'
fi
