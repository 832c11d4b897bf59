#!/usr/bin/env bash
# Configures and builds Tolvane into build/ (Ninja, warnings on):
#   scripts/build.sh            the programs and the tests
#   scripts/build.sh programs   the programs alone (no tests)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-all}" in
  programs) testing=OFF ;;
  all) testing=ON ;;
  *) echo "usage: scripts/build.sh [programs]" >&2; exit 2 ;;
esac
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$testing >/dev/null
cmake --build build -j"$(nproc)"
