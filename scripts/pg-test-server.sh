#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL cluster on loopback for the tests.
#   scripts/pg-test-server.sh start DIR [--durable]  -> prints "host,port" of the running server
#   scripts/pg-test-server.sh stop DIR
# The cluster runs as the `postgres` user when started by root (PostgreSQL refuses to run
# as root), in DIR, on a free port, on loopback only: trusted, except the roles checked by
# password (below). For speed it does not wait for the disk (fsync off); --durable keeps the
# server's own defaults (fsync, synchronous commit, full page writes on), as an office's
# server runs: for the load test. TESS_PG_OPTIONS adds server settings
# ("-c log_statement=all -c log_lock_waits=on").
set -euo pipefail

cmd=${1:?start|stop}
dir=${2:?directory}
durable=${3:-}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case "$cmd" in
start)
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$dir"; fi
  flush="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  case "$durable" in
  "") ;;
  --durable) flush="" ;;
  *) echo "usage: $0 start DIR [--durable]" >&2; exit 2 ;;
  esac
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
  as_owner "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # One role, and every member of the group tess_pw_checked (the logins tests make to connect
  # as a desk does, with a real password), are checked by their password with scram; the
  # others are trusted. So the tests see what a wrong password does and that the right one
  # reaches the server whole.
  sed -i '0,/^host/s//host    all             tess_pw_check   127.0.0.1\/32            scram-sha-256\nhost    all             +tess_pw_checked 127.0.0.1\/32           scram-sha-256\nhost/' "$dir/data/pg_hba.conf"
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir $flush -c max_connections=300 ${TESS_PG_OPTIONS:-}" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  as_owner "$bindir/psql" -X -q -h "$dir" -p "$port" -U postgres -d postgres \
    -c "CREATE ROLE tess_pw_checked NOLOGIN" >/dev/null \
    || { echo "cannot create the role tess_pw_checked" >&2; exit 1; }
  echo "127.0.0.1,$port"
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start DIR [--durable] | stop DIR" >&2
  exit 2
  ;;
esac
