# Sourced by the end-to-end scripts: starts vegstall-server --fast on a fresh folder under $work (removed
# on exit, the server stopped) and waits until it has written its port and the client settings.
# Expects $server_bin; sets $work and $server_pid.
work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$server_bin" --data "$work/server" --listen 127.0.0.1:0 --fast >"$work/server.log" 2>&1 &
server_pid=$!
# Waits for the server's files, not for a time: a sanitizer build on a loaded machine may take seconds
# to start. The bound only ends a hang.
for _ in $(seq 1 1200); do
  [ -s "$work/server/port" ] && [ -s "$work/server/client-settings.json" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then echo "the server stopped:"; cat "$work/server.log"; exit 1; fi
  sleep 0.1
done
[ -s "$work/server/client-settings.json" ] || { echo "the server wrote no client settings"; cat "$work/server.log"; exit 1; }
