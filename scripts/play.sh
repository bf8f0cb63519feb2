#!/usr/bin/env bash
# Sets everything up and plays: installs and builds (scripts/setup.sh), starts a local vegstall-server
# whose data is kept between runs in ~/.local/share/vegstall/server, and opens the game window against
# it. Without a display it plays a short bot session instead and writes screenshots of the login page
# and of the main screen after a minute of play (offscreen) to a folder it names.
#   scripts/play.sh [client arguments...]
# VEGSTALL_DATA moves the data folder; VEGSTALL_SHOTS names the screenshot folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
BIN=build/release/apps
DATA="${VEGSTALL_DATA:-$HOME/.local/share/vegstall}"
mkdir -p "$DATA/server" "$DATA/client"

SERVER_PID=""
stop_server() {
  if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
}
trap stop_server EXIT
rm -f "$DATA/server/port"
"$BIN/vegstall-server/vegstall-server" --data "$DATA/server" --listen 127.0.0.1:0 >"$DATA/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 1 100); do
  [ -s "$DATA/server/port" ] && [ -s "$DATA/server/client-settings.json" ] && break
  kill -0 "$SERVER_PID" 2>/dev/null || { echo "vegstall-server stopped; see $DATA/server.log" >&2; exit 1; }
  sleep 0.1
done
SETTINGS="$DATA/server/client-settings.json"
[ -s "$SETTINGS" ] || { echo "vegstall-server wrote no client settings; see $DATA/server.log" >&2; exit 1; }
echo "vegstall-server listens on 127.0.0.1:$(cat "$DATA/server/port") (data in $DATA/server)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$BIN/vegstall/vegstall" --data "$DATA/client" --settings "$SETTINGS" "$@"
  exit $?
fi

SHOTS="${VEGSTALL_SHOTS:-$DATA/screenshots/$(date +%Y%m%d-%H%M%S)}"
mkdir -p "$SHOTS"
echo "no display: a short bot session, then offscreen screenshots into $SHOTS"
"$BIN/vegstall-bot/vegstall-bot" --settings "$SETTINGS" --data "$DATA/bot" --minutes 1 --speed 20 \
  >"$SHOTS/bot.log" 2>&1 || echo "vegstall-bot reported a problem (see $SHOTS/bot.log)"
grep -v '^\[' "$SHOTS/bot.log" || true
# The login page: a client with no stored login.
rm -rf "$SHOTS/.login-client"
"$BIN/vegstall/vegstall" --data "$SHOTS/.login-client" --settings "$SETTINGS" --offscreen \
  --screenshot "$SHOTS/login.png" --at 1.5 >"$SHOTS/login.log" 2>&1 || echo "login screenshot failed (see $SHOTS/login.log)"
# The main screen after a minute of play: the bot's stored login opens the market by itself.
"$BIN/vegstall/vegstall" --data "$DATA/bot" --settings "$SETTINGS" --offscreen \
  --screenshot "$SHOTS/main.png" --at 60 >"$SHOTS/main.log" 2>&1 || echo "main-screen screenshot failed (see $SHOTS/main.log)"
rm -rf "$SHOTS/.login-client"
ls -1 "$SHOTS"/*.png 2>/dev/null || true
echo "screenshots: $SHOTS"
