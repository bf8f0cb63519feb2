#!/usr/bin/env bash
# Fails when a source file includes across the layers the wrong way:
#   apps → game and server → protocol → engine (the server never includes game);
#   inside the engine, the ties that run one way only (routine, scene, asset, ui, anim);
#   third-party libraries (SDL, curl, SQLite, OpenSSL, httplib, Boost, libpq, the image codecs, zlib)
#   only in the folders that wrap them.
#   scripts/check-layers.sh [ROOT]   (ROOT defaults to the repository)
set -uo pipefail
ROOT="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$ROOT" || exit 2

# Layer of a file under src/ → the first path parts it may include.
declare -A MAY_INCLUDE=(
  [engine]="engine"
  [protocol]="engine protocol"
  [game]="engine protocol game"
  [server]="engine protocol server"
)
# Engine folders → engine folders they must not include (each tie runs the other way).
declare -A ENGINE_MUST_NOT=(
  [core]="scene routine asset ui anim render app backend"
  [routine]="scene asset ui anim"
  [scene]="asset ui anim app"
  [asset]="ui anim app"
  [ui]="anim app backend"
  [anim]="app backend"
)
# Headers of the third-party libraries the engine's backends wrap (matched on the include's path).
THIRD_PARTY='^(SDL2?/|SDL[_.]|curl/|sqlite3\.h|openssl/|httplib\.h|boost/|libpq-fe\.h|pg_config|postgresql/|stb/|stb_image|spng\.h|jpeglib\.h|turbojpeg\.h|png\.h|zlib\.h)'
# Folders allowed to include them.
THIRD_PARTY_HOMES='^(src/engine/backend/|src/engine/crypto/|src/engine/store/|src/engine/image/|src/server/|apps/|tests/|bench/)'

failures=0
fail() {
  echo "layer check: $1" >&2
  failures=$((failures + 1))
}

while IFS= read -r file; do
  [ -f "$file" ] || continue
  while IFS= read -r line; do
    number="${line%%:*}"
    text="${line#*:}"
    if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]]; then
      target="${BASH_REMATCH[1]}"
    else
      continue
    fi
    where="$file:$number"
    if [[ "$target" =~ $THIRD_PARTY ]] && ! [[ "$file" =~ $THIRD_PARTY_HOMES ]]; then
      fail "$where includes the third-party header <$target> outside the folders that wrap it"
    fi
    [[ "$file" == src/* ]] || continue
    layer="${file#src/}"
    layer="${layer%%/*}"
    top="${target%%/*}"
    [[ "$target" == */* ]] || continue  # a file of the same folder
    case "$top" in engine | protocol | game | server) ;; *) continue ;; esac
    allowed=" ${MAY_INCLUDE[$layer]:-} "
    if [[ "$allowed" != *" $top "* ]]; then
      fail "$where: $layer includes $target (an upward or sideways include)"
      continue
    fi
    if [ "$layer" = engine ] && [ "$top" = engine ]; then
      from="${file#src/engine/}"
      from="${from%%/*}"
      to="${target#engine/}"
      to="${to%%/*}"
      forbidden=" ${ENGINE_MUST_NOT[$from]:-} "
      if [ "$from" != "$to" ] && [[ "$forbidden" == *" $to "* ]]; then
        fail "$where: engine/$from includes $target (that tie runs the other way)"
      fi
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find src apps tests bench -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) 2>/dev/null | sort)

if [ "$failures" -gt 0 ]; then
  echo "layer check: $failures include(s) against the layers" >&2
  exit 1
fi
echo "layer check: every include follows the layers"
