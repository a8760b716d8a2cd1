#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang pkg-config dpkg-dev
  libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcups2-dev cups cups-client lintian desktop-file-utils
  libcairo2-dev libpango1.0-dev libfontconfig-dev libpaper-dev fonts-dejavu-core
  cups-ipp-utils poppler-utils dbus
  tmux python3 python3-pyte
  libfuzzer-14-dev libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
