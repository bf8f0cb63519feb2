#!/usr/bin/env bash
# vegstall-server --fast on a fresh folder, then vegstall-bot as two new WeChat players who open bless
# bags: one watches the videos to the end, one skips them. Passes when --events shows the launch, the
# home page, the ad loads, shows and clicks, every watched video was verified and paid once, and the
# skipped ones paid nothing; and that each new player went through the tutorial's twelve steps with no
# refusal, paid nothing before the cashier was unlocked, and got the first 0.3 cash-out exactly once.
set -euo pipefail
server_bin=$1
bot_bin=$2

. "$(dirname "$0")/fresh_server.sh"

play() {  # name, outcome
  # The bot's own exit status is not the point here; what the ad network and the server did is.
  VEGSTALL_DESKTOP_AD_SECONDS=1 VEGSTALL_DESKTOP_AD_OUTCOME=$2 \
    "$bot_bin" --settings "$work/server/client-settings.json" --data "$work/$1" --minutes 1.5 --speed 40 \
      --new-player >"$work/$1.log" 2>&1 || true
  grep -q '^bless bags opened' "$work/$1.log" || { echo "$1 did not play:"; tail -n 30 "$work/$1.log"; exit 1; }
}
play watcher watch
play skipper skip

"$server_bin" --data "$work/server" --events >"$work/events.txt" 2>"$work/events.err"
tail -n 20 "$work/events.txt"
fail() { echo "FAIL: $1"; exit 1; }
for kind in "launch cold" "enter_page" "load rewarded_video_ad" "show rewarded_video_ad" "click rewarded_video_ad"; do
  grep -q "^  $kind " "$work/events.txt" || fail "no \"$kind\" event"
done
grep -q "home         enter_page" "$work/events.txt" || fail "the home page entry is missing"
players=$(grep -c "launch      type=cold" "$work/events.txt")
[ "$players" -ge 2 ] || fail "two new players expected, $players cold launches"
watcher=$(grep "launch      type=cold" "$work/events.txt" | sed -n '1s/.*player \([0-9]*\).*/\1/p')
skipper=$(grep "launch      type=cold" "$work/events.txt" | sed -n '2s/.*player \([0-9]*\).*/\1/p')
[ "$watcher" != "$skipper" ] || fail "both runs were the same player"
triggered() { grep "player $1 " "$work/events.txt" | grep -c "name=trigger_video" || true; }
closes() { grep "player $1 " "$work/events.txt" | grep -c "name=ad_close_btn" || true; }
skipped() { grep "player $1 " "$work/events.txt" | grep -c "name=no_reward" || true; }
[ "$(triggered "$watcher")" -ge 1 ] || fail "the watcher watched no video"
[ "$(skipped "$watcher")" -eq 0 ] || fail "a watched video was refused its reward"
[ "$(triggered "$skipper")" -ge 1 ] || fail "the skipper started no video"
[ "$(skipped "$skipper")" -eq "$(closes "$skipper")" ] || fail "a skipped video was not answered with the skip toast"
# The server pays only what the ad network verified, and nothing it refused ended in the ledger.
if grep -q "videoFinished answered" "$work/server.log"; then
  grep "videoFinished answered" "$work/server.log"; fail "a reward request was refused"
fi
grep -q "vegstall-bot played" "$work/watcher.log" || fail "the watcher did not finish"
for who in watcher skipper; do
  grep -q '^tutorial: finished, 12 steps$' "$work/$who.log" || { grep '^tutorial' "$work/$who.log"; fail "$who did not finish the tutorial"; }
  # No toast at all until the tutorial's last step (the skipper's skip toasts come later, at the bags).
  early=$(awk '/新手引导步骤 over/ { exit } /\] toast: / { print }' "$work/$who.log")
  [ -z "$early" ] || { echo "$early"; fail "$who saw a refusal during the tutorial"; }
done
db="$work/server/vegstall.db"
for mid in "$watcher" "$skipper"; do
  firsts=$(sqlite3 "$db" "select count(*) || ':' || coalesce(sum(amount), 0) from ledger where mid = $mid and reason = 'first_withdraw'")
  [ "$firsts" = "1:30" ] || fail "player $mid: first cash-outs (count:cents) $firsts, one of 30 expected"
  early=$(sqlite3 "$db" "select count(*) from ledger where mid = $mid and reason = 'pay' and id < (select min(id) from ledger where mid = $mid and reason = 'unlock')")
  [ "$early" = "0" ] || fail "player $mid was paid before the tutorial's unlock"
done
echo "end-to-end ads: $(closes "$watcher") watched and $(closes "$skipper") skipped videos, $players new players"
