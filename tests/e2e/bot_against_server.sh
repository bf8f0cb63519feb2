#!/usr/bin/env bash
# vegstall-server --fast on a fresh folder, then vegstall-bot through login and a few game minutes.
# Passes when the bot ends with the client's balances, fields and shelves equal to the server's, no
# error toast, and at least one customer served.
set -euo pipefail
server_bin=$1
bot_bin=$2
minutes=${E2E_MINUTES:-3}

. "$(dirname "$0")/fresh_server.sh"

set +e
"$bot_bin" --settings "$work/server/client-settings.json" --data "$work/bot" --minutes "$minutes" --speed 40 >"$work/bot.log" 2>&1
status=$?
set -e
grep -v '^\[' "$work/bot.log" || true
if [ "$status" -ne 0 ]; then
  echo "vegstall-bot failed ($status); last lines of its log:"
  tail -n 40 "$work/bot.log"
  exit 1
fi
served=$(sed -n 's/^customers served: \([0-9]*\)$/\1/p' "$work/bot.log")
if [ -z "$served" ] || [ "$served" -lt 1 ]; then echo "no customer was served"; exit 1; fi
echo "end-to-end: $served customers served, client and server agree"
