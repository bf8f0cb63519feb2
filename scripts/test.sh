#!/usr/bin/env bash
# Sets everything up and runs every test: format check, the layer check (includes follow the layers),
# the AddressSanitizer + UBSan build with all tests, the fuzz targets for a short while, then the release
# build with all tests (the release build also compiles apps and benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --no-build
JOBS="${VEGSTALL_JOBS:-$(nproc)}"

# The end-to-end runs play the real server and the bot against each other in real time, so they run on
# their own after the other tests, once: a failure there is a fault to find, not bad luck to retry.
run_end_to_end() {
  ctest --preset "$1" -L e2e
}

echo "== format check"
scripts/format.sh --check

echo "== layer check"
scripts/check-layers.sh

echo "== asan build and tests"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$JOBS"
ctest --preset asan -j "$JOBS" -LE e2e
run_end_to_end asan

echo "== fuzz targets (clang + libFuzzer, a short run each)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$JOBS"
ctest --preset fuzz

echo "== release build and tests"
cmake --preset release >/dev/null
cmake --build --preset release -j "$JOBS"
ctest --preset release -j "$JOBS" -LE e2e
run_end_to_end release
