#!/usr/bin/env bash
# Installs every Debian package the build needs, then configures and builds the release preset.
# Safe to run again: apt-get skips what is installed, CMake rebuilds only what changed.
#   scripts/setup.sh            install + build release
#   scripts/setup.sh --no-build install only
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev fonts-wqy-microhei fontconfig
  libcurl4-openssl-dev nlohmann-json3-dev libssl-dev libqrencode-dev libsqlite3-dev zlib1g-dev
  libspdlog-dev libfmt-dev libcli11-dev libcpp-httplib-dev libspng-dev libjpeg-dev libboost-dev
  libpq-dev postgresql haproxy
  libgtest-dev libgmock-dev libbenchmark-dev
  zbar-tools sqlite3
  ca-certificates
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" = "--no-build" ]; then exit 0; fi

JOBS="${VEGSTALL_JOBS:-$(nproc)}"
cmake --preset release >/dev/null
cmake --build --preset release -j "$JOBS"
