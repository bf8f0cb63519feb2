#!/usr/bin/env bash
# clang-format over our own C++ sources. --check fails on any file that is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'apps/*.h' 'apps/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp')
[ ${#files[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
  # GCC 12 destroys temporaries of a co_await expression twice: predicates must be named awaiters.
  if grep -nE 'co_await[^;]*until\(\[' "${files[@]}"; then
    echo "co_await until([...]) with an inline lambda: make the awaiter a named variable first (see Routine.h)" >&2
    exit 1
  fi
else
  clang-format -i "${files[@]}"
fi
