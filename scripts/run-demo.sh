#!/usr/bin/env bash
# Builds both programs and starts the launcher in a league folder, by default
# demo-run/ beside scripts/, where ptsheet, the league files and the .CAP files
# live side by side.
#
#   scripts/run-demo.sh [--programs DIR] [FOLDER]
#
# FOLDER          the league folder (default: demo-run/ of this source tree),
#                 made when it is missing. The files of demo/ (the demo league
#                 DEMO.LDA, DEMO.BDA and WEEK1.csv; the smaller SUNNY league
#                 with its settings SUNNY.toml and SUNNY1.csv) are copied into
#                 it file by file, only where the folder holds no file of that
#                 name in any case:
#                 nothing in the folder is ever deleted or replaced, so sheets
#                 written there and changes to the league stay from run to run.
# --programs DIR  starts the ptlaunch and ptsheet in DIR, already built: no
#                 package is installed and nothing is built.
#
# Without --programs, the Debian packages the build needs are installed when
# some are missing (scripts/install-deps.sh build: apt-get as root, through
# sudo, or a message with the command to run as root), the programs are built
# in build/programs (Release, without the tests) and installed, with their
# manual pages, in build/programs/install.
#
# The exit status is the launcher's (0 after ESC at its menu).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

programs=""
folder="$root/demo-run"
while (($#)); do
  case "$1" in
    --programs)
      (($# >= 2)) || { echo "run-demo: --programs needs a folder" >&2; exit 2; }
      programs="$(cd "$2" && pwd)"
      shift 2
      ;;
    -*)
      echo "usage: $0 [--programs DIR] [FOLDER]" >&2
      exit 2
      ;;
    *)
      folder="$1"
      shift
      ;;
  esac
done

if [ -z "$programs" ]; then
  "$root/scripts/install-deps.sh" build
  cmake -S "$root" -B "$root/build/programs" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPT_BUILD_TESTS=OFF >/dev/null
  cmake --build "$root/build/programs"
  cmake --install "$root/build/programs" --prefix "$root/build/programs/install" >/dev/null
  programs="$root/build/programs/install/bin"
fi

# A name in capitals (ASCII letters only, as the programs fold them).
# shellcheck disable=SC2018,SC2019
capitals() { printf '%s' "$1" | LC_ALL=C tr 'a-z' 'A-Z'; }

# True when the folder has an entry named like the file, ASCII letters in any
# case: the programs find DEMO.LDA as demo.lda too, so a copy beside it would
# hide the user's file.
has_entry() {
  local want entry
  want="$(capitals "$2")"
  for entry in "$1"/*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    [ "$(capitals "${entry##*/}")" = "$want" ] && return 0
  done
  return 1
}

mkdir -p -- "$folder"
folder="$(cd "$folder" && pwd)"
for file in "$root"/demo/*; do
  [ -f "$file" ] || continue
  name="${file##*/}"
  if ! has_entry "$folder" "$name"; then
    cp -- "$file" "$folder/$name"
    echo "run-demo: copied $name to $folder"
  fi
done

cd "$folder"
status=0
PATH="$programs:$PATH" "$programs/ptlaunch" || status=$?
echo "run-demo: the league folder, kept as it is: $folder"
exit "$status"
