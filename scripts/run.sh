#!/usr/bin/env bash
# Installs what is missing, builds the program and the setup tool, creates the embedded demo database beside the program
# (with config.txt and tessaline.ini) if there is none yet, and starts Tessaline.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TESS_BUILD_DIR:-$here/build}

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the program and the setup tool: the tests and benchmarks are built by scripts/test.sh.
cmake --build "$build" --parallel --target tessaline tessaline-db

bin="$build/bin"
demo=(--driver sqlite --server local --database Velmora.db --user sa --password "")
if [ ! -f "$bin/Velmora.db" ] && [ ! -f "$bin/config.txt" ]; then
  "$bin/tessaline-db" "${demo[@]}" init
  "$bin/tessaline-db" "${demo[@]}" demo
elif [ -f "$bin/Velmora.db" ]; then
  # A demo database made by an earlier build: bring its structure up to this one.
  "$bin/tessaline-db" "${demo[@]}" upgrade
fi
if [ ! -f "$bin/config.txt" ]; then
  # Four lines, CR LF, readable by the owner only: the file holds a password.
  (umask 077; printf '%s\r\n' local Velmora.db sa "" >"$bin/config.txt")
fi
exec "$bin/tessaline" "$@"
