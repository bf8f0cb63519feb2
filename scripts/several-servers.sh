#!/usr/bin/env bash
# Several vegstall-server processes on one PostgreSQL database behind HAProxy, on this machine: the shape
# of a deployment on several machines, for trying it out, for the tests and for the benchmark.
#   scripts/several-servers.sh start DIR [N] [--durable]   N instances (default 3); prints the address
#   scripts/several-servers.sh restart DIR I               starts instance I again (after it died)
#   scripts/several-servers.sh stop DIR                    stops everything (and the cluster it made)
# DIR/port holds HAProxy's port, DIR/instance-I/{port,pid,server.log} each instance's. All instances
# share one signing key, callback key and certificate: instance 1 makes them, the others get copies.
# The database is $VEGSTALL_DATABASE when set (a postgresql:// address), else a throw-away cluster in
# DIR/pg (scripts/pg-cluster.sh; --durable keeps its fsync on). $VEGSTALL_SERVER names the server
# binary (default: the release build's). HAProxy passes TLS through untouched (mode tcp), so the
# instances' certificate is what clients see.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
command="${1:-}"
dir="${2:-}"
if [ -z "$command" ] || [ -z "$dir" ]; then
  echo "usage: $0 start DIR [N] [--durable] | restart DIR I | stop DIR" >&2
  exit 2
fi
server="${VEGSTALL_SERVER:-$here/../build/release/apps/vegstall-server/vegstall-server}"

start_instance() {
  local i="$1" listen="$2"
  local folder="$dir/instance-$i"
  mkdir -p "$folder"
  rm -f "$folder/port"
  setsid "$server" --data "$folder" --database "$(cat "$dir/database")" --listen "$listen" --fast \
    --public-url "https://127.0.0.1:$(cat "$dir/port")" \
    >>"$folder/server.log" 2>&1 </dev/null &
  echo $! >"$folder/pid"
  for _ in $(seq 1 300); do
    if [ -s "$folder/port" ]; then return 0; fi
    if ! kill -0 "$(cat "$folder/pid")" 2>/dev/null; then break; fi
    sleep 0.05
  done
  echo "instance $i did not start; its log:" >&2
  cat "$folder/server.log" >&2
  return 1
}

write_haproxy_config() {
  local port="$1" count="$2"
  {
    echo "global"
    echo "  maxconn 4096"
    echo "defaults"
    echo "  mode tcp"
    echo "  timeout connect 2s"
    echo "  timeout client 60s"
    echo "  timeout server 60s"
    # A connection an instance refuses (it is down) goes to another one.
    echo "  retries 2"
    echo "  option redispatch"
    echo "frontend vegstall"
    echo "  bind 127.0.0.1:$port"
    echo "  default_backend instances"
    echo "backend instances"
    echo "  balance roundrobin"
    for i in $(seq 1 "$count"); do
      echo "  server instance-$i 127.0.0.1:$(cat "$dir/instance-$i/port") check inter 200ms fall 1 rise 1"
    done
  } >"$dir/haproxy.cfg"
}

case "$command" in
  start)
    count="${3:-3}"
    mkdir -p "$dir"
    dir="$(cd "$dir" && pwd)"
    if [ -n "${VEGSTALL_DATABASE:-}" ]; then
      echo "$VEGSTALL_DATABASE" >"$dir/database"
    else
      "$here/pg-cluster.sh" start "$dir/pg" "${4:-}" >/dev/null
      if [ ! -s "$dir/pg/address" ]; then cat "$dir/pg/unavailable" >&2; exit 1; fi
      cp "$dir/pg/address" "$dir/database"
    fi
    echo "$count" >"$dir/count"
    # HAProxy cannot tell which port it took for port 0, and the instances must know it (their links
    # point at it): pick a free-looking one, and pick again if HAProxy cannot bind it.
    for _ in $(seq 1 10); do
      echo $((20000 + RANDOM % 40000)) >"$dir/port"
      start_instance 1 127.0.0.1:0
      for i in $(seq 2 "$count"); do
        mkdir -p "$dir/instance-$i"
        cp -p "$dir/instance-1/server-settings.json" "$dir/instance-1/server-cert.pem" \
          "$dir/instance-1/server-key.pem" "$dir/instance-$i/"
        start_instance "$i" 127.0.0.1:0
      done
      write_haproxy_config "$(cat "$dir/port")" "$count"
      setsid haproxy -f "$dir/haproxy.cfg" -db >"$dir/haproxy.log" 2>&1 </dev/null &
      echo $! >"$dir/haproxy.pid"
      sleep 0.3
      if kill -0 "$(cat "$dir/haproxy.pid")" 2>/dev/null; then
        echo "listening on https://127.0.0.1:$(cat "$dir/port") ($count instances)"
        exit 0
      fi
      for i in $(seq 1 "$count"); do kill "$(cat "$dir/instance-$i/pid")" 2>/dev/null || true; done
      sleep 0.2
    done
    cat "$dir/haproxy.log" >&2
    exit 1
    ;;
  restart)
    i="${3:?instance number}"
    dir="$(cd "$dir" && pwd)"
    # Back on the port HAProxy knows it by.
    port="$(sed -n "s/.*server instance-$i 127\.0\.0\.1:\([0-9]*\) .*/\1/p" "$dir/haproxy.cfg")"
    start_instance "$i" "127.0.0.1:$port"
    ;;
  stop)
    [ -d "$dir" ] || exit 0
    dir="$(cd "$dir" && pwd)"
    for pidfile in "$dir"/haproxy.pid "$dir"/instance-*/pid; do
      [ -f "$pidfile" ] || continue
      kill "$(cat "$pidfile")" 2>/dev/null || true
    done
    for pidfile in "$dir"/haproxy.pid "$dir"/instance-*/pid; do
      [ -f "$pidfile" ] || continue
      for _ in $(seq 1 100); do kill -0 "$(cat "$pidfile")" 2>/dev/null || break; sleep 0.05; done
      kill -9 "$(cat "$pidfile")" 2>/dev/null || true
      rm -f "$pidfile"
    done
    if [ -d "$dir/pg" ]; then "$here/pg-cluster.sh" stop "$dir/pg"; fi
    ;;
  *)
    echo "usage: $0 start DIR [N] [--durable] | restart DIR I | stop DIR" >&2
    exit 2
    ;;
esac
