#!/usr/bin/env bash
# Sets everything up, starts a local vegstall-server (data kept in ~/.local/share/vegstall/server)
# and starts the client against it. Extra arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
BIN=build/release/apps
DATA="${VEGSTALL_DATA:-$HOME/.local/share/vegstall}"
mkdir -p "$DATA/server" "$DATA/client"

SERVER_PID=""
if [ -x "$BIN/vegstall-server/vegstall-server" ]; then
  rm -f "$DATA/server/port"
  "$BIN/vegstall-server/vegstall-server" --data "$DATA/server" --listen 127.0.0.1:0 &
  SERVER_PID=$!
  trap '[ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do [ -s "$DATA/server/port" ] && break; sleep 0.1; done
fi

SETTINGS=()
[ -f "$DATA/server/client-settings.json" ] && SETTINGS=(--settings "$DATA/server/client-settings.json")
"$BIN/vegstall/vegstall" --data "$DATA/client" "${SETTINGS[@]}" "$@"
