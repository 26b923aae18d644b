#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (ctest). Tests on the shared-server
# backend use the PostgreSQL server named by TESS_TEST_PG_SERVER ("host,port"); without one,
# this script starts a throw-away cluster on loopback for the run and stops it afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TESS_BUILD_DIR:-$here/build}

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel

pgdir=""
cleanup() {
  if [ -n "$pgdir" ]; then "$here/scripts/pg-test-server.sh" stop "$pgdir"; fi
}
trap cleanup EXIT INT TERM
if [ -z "${TESS_TEST_PG_SERVER:-}" ]; then
  pgdir=$(mktemp -d /tmp/tessaline-pg.XXXXXX)
  chmod 755 "$pgdir"
  TESS_TEST_PG_SERVER=$("$here/scripts/pg-test-server.sh" start "$pgdir")
  export TESS_TEST_PG_SERVER
  export TESS_TEST_PG_USER=postgres
fi

cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
