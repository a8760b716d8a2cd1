#!/usr/bin/env bash
# Installs the Debian packages that are missing, with apt-get.
#   scripts/install-deps.sh build   what building and running the programs needs
#                                   (scripts/run-demo.sh)
#   scripts/install-deps.sh [all]   that and the test toolchain (scripts/run-tests.sh)
# Nothing is installed when every package is there, so no root is needed then.
# Otherwise apt-get runs as root: directly for root, else through sudo; without
# sudo the script prints the command to run as root and fails.
set -euo pipefail

# The compiler and build tools, the -dev libraries the programs link (the
# league settings' TOML parser among them), and the PDF's default font.
build_packages=(
  cmake ninja-build g++ pkg-config
  libncurses-dev libcups2-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev libpaper-dev libtomlplusplus-dev
  fonts-dejavu-core
)

# The tests, the Debian package, the benchmarks and the fuzzers.
test_packages=(
  clang clang-tidy dpkg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  cups cups-client lintian desktop-file-utils
  cups-ipp-utils poppler-utils qpdf dbus
  tmux python3 python3-pyte
  libfuzzer-14-dev libclang-rt-14-dev
  valgrind
)

case "${1:-all}" in
  build) packages=("${build_packages[@]}") ;;
  all) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [build | all]" >&2
    exit 2
    ;;
esac

if ! command -v dpkg-query >/dev/null; then
  echo "install-deps: not a Debian system (no dpkg-query); make sure these are installed:" >&2
  echo "  ${packages[*]}" >&2
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) || status=""
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
((${#missing[@]})) || exit 0

echo "install-deps: installing ${missing[*]}"
install=(apt-get install -y -q --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${install[@]}"
elif command -v sudo >/dev/null; then
  sudo DEBIAN_FRONTEND=noninteractive apt-get update -q
  sudo DEBIAN_FRONTEND=noninteractive "${install[@]}"
else
  {
    echo "install-deps: these Debian packages are missing, and installing them needs root"
    echo "(there is no sudo here). Run as root, for example after 'su -':"
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}"
    echo "then run this again."
  } >&2
  exit 1
fi
