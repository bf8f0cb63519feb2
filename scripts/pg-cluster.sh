#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for tests, benchmarks and trying several servers on one machine.
#   scripts/pg-cluster.sh start DIR [--durable]   start one; DIR/address gets its libpq address
#   scripts/pg-cluster.sh stop DIR                stop it and delete its files
# It listens only on a Unix socket inside its own folder (no port is taken), trusts local connections of
# the user "vegstall" and runs as an unprivileged user: the invoking one, or "nobody" under root (the
# server refuses to run as root). Without --durable it skips fsync: fine for tests, where the database
# outlives every server process it serves; benchmarks pass --durable to measure real commits.
# When the PostgreSQL binaries are not installed, `start` writes the reason to DIR/unavailable and
# succeeds, so that test runs can skip their PostgreSQL half with that message.
set -euo pipefail

command="${1:-}"
dir="${2:-}"
if [ -z "$command" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR [--durable]" >&2
  exit 2
fi
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

bindir=""
for candidate in /usr/lib/postgresql/*/bin; do
  if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then bindir="$candidate"; fi
done

# The cluster itself lives under /tmp: a short socket path, and a place the unprivileged user may enter
# whatever the permissions of DIR's parents.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

case "$command" in
  start)
    # A cluster left by a run that was killed goes first.
    if [ -f "$dir/cluster" ]; then "$0" stop "$dir"; fi
    rm -f "$dir/address" "$dir/unavailable"
    if [ -z "$bindir" ]; then
      echo "the PostgreSQL binaries (initdb, pg_ctl) are not installed; scripts/setup.sh installs them" \
        >"$dir/unavailable"
      exit 0
    fi
    fsync="off"
    if [ "${3:-}" = "--durable" ]; then fsync="on"; fi
    cluster="$(mktemp -d /tmp/vegstall-pg-XXXXXX)"
    chmod 0755 "$cluster"
    if [ "$(id -u)" -eq 0 ]; then chown nobody "$cluster"; fi
    echo "$cluster" >"$dir/cluster"
    as_owner "$bindir/initdb" -D "$cluster/data" -U vegstall --auth=trust -E UTF8 --locale=C.UTF-8 \
      >"$cluster/initdb.log" 2>&1 || { cat "$cluster/initdb.log" >&2; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/postgres.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$cluster' -c fsync=$fsync \
          -c synchronous_commit=on -c full_page_writes=$fsync -c max_connections=200 \
          -c shared_buffers=64MB" start >/dev/null || { cat "$cluster/postgres.log" >&2; exit 1; }
    as_owner "$bindir/createdb" -h "$cluster" -U vegstall vegstall
    echo "postgresql:///vegstall?host=$cluster&user=vegstall" >"$dir/address"
    echo "PostgreSQL running in $cluster: $(cat "$dir/address")"
    ;;
  stop)
    if [ -f "$dir/cluster" ]; then
      cluster="$(cat "$dir/cluster")"
      if [ -n "$bindir" ] && [ -d "$cluster/data" ]; then
        as_owner "$bindir/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
      fi
      case "$cluster" in /tmp/vegstall-pg-*) rm -rf "$cluster" ;; esac
    fi
    rm -f "$dir/address" "$dir/cluster" "$dir/unavailable"
    ;;
  *)
    echo "usage: $0 start|stop DIR [--durable]" >&2
    exit 2
    ;;
esac
