#!/usr/bin/env bash
# The layer check itself: a small tree that follows the layers passes, and each planted include
# against them (upward, server → game, engine ties the wrong way, a library outside its wrapper)
# makes it fail and name the file.
set -uo pipefail
CHECK="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
TREE="$(mktemp -d)"
trap 'rm -rf "$TREE"' EXIT

put() {  # put FILE INCLUDE...
  local file="$TREE/$1"
  shift
  mkdir -p "$(dirname "$file")"
  : >"$file"
  for include in "$@"; do echo "#include $include" >>"$file"; done
}

put src/engine/core/Log.h '<string>'
put src/engine/scene/Node.h '"engine/core/Log.h"' '"engine/routine/Routine.h"'
put src/engine/asset/Assets.cpp '"engine/scene/Node.h"'
put src/engine/anim/Animator.cpp '"engine/ui/Graphic.h"'
put src/engine/backend/sdl/Window.cpp '<SDL2/SDL.h>' '"engine/ui/Canvas.h"'
put src/engine/image/Png.cpp '<stb/stb_image.h>'
put src/protocol/Records.h '"engine/core/Log.h"'
put src/game/Market.cpp '"protocol/Records.h"' '"engine/scene/Node.h"' 'Market.h'
put src/server/Rules.cpp '"protocol/Records.h"' '<boost/asio.hpp>'
put apps/vegstall/main.cpp '"game/Market.h"' '<SDL2/SDL.h>'
put tests/game/MarketTest.cpp '"game/Market.h"' '<curl/curl.h>'

failures=0
expect() {  # expect pass|fail WHAT
  local want="$1" what="$2" out status
  out="$(bash "$CHECK" "$TREE" 2>&1)"
  status=$?
  if { [ "$want" = pass ] && [ $status -ne 0 ]; } || { [ "$want" = fail ] && [ $status -eq 0 ]; }; then
    echo "FAILED: $what: expected the check to $want; it said:" >&2
    echo "$out" >&2
    failures=$((failures + 1))
  fi
}
plant() {  # plant FILE INCLUDE WHAT: the check fails on it and passes once it is gone
  put "$1" "$2"
  expect fail "$3"
  local out
  out="$(bash "$CHECK" "$TREE" 2>&1)"
  if ! grep -q "$1" <<<"$out"; then
    echo "FAILED: $3: the message does not name $1: $out" >&2
    failures=$((failures + 1))
  fi
  rm "$TREE/$1"
  expect pass "after removing $1"
}

expect pass "a tree that follows the layers"
plant src/engine/ui/Bad.cpp '"game/Market.h"' "the engine including the game"
plant src/engine/core/Bad.h '"protocol/Records.h"' "the engine including the protocol"
plant src/protocol/Bad.cpp '"game/Market.h"' "the protocol including the game"
plant src/server/Bad.cpp '"game/Market.h"' "the server including the game"
plant src/game/Bad.cpp '"server/Rules.h"' "the game including the server"
plant src/engine/scene/Bad.cpp '"engine/asset/Assets.h"' "the scene including assets"
plant src/engine/routine/Bad.h '"engine/scene/Node.h"' "routines including the scene"
plant src/engine/ui/Bad2.cpp '"engine/anim/Animator.h"' "the UI including the animator"
plant src/game/Bad.h '<SDL2/SDL.h>' "SDL in the game"
plant src/engine/ui/Bad.h '<curl/curl.h>' "curl in the engine's UI"
plant src/protocol/Bad.h '<openssl/crypto.h>' "OpenSSL in the protocol"
plant src/game/Bad2.cpp '<sqlite3.h>' "SQLite in the game"
plant src/engine/scene/Bad2.h '<httplib.h>' "httplib in the scene"

if [ $failures -gt 0 ]; then
  echo "$failures expectation(s) of the layer check failed" >&2
  exit 1
fi
echo "the layer check passes a clean tree and fails on every planted include"
