#!/usr/bin/env bash
# Configures and builds one flavour of Parvell.
#   scripts/build.sh            release-with-debug-info build in build/
#   scripts/build.sh asan       address + undefined sanitizers in build-asan/
#   scripts/build.sh fuzz       clang libFuzzer targets in build-fuzz/
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
jobs=$(nproc)
case "$flavour" in
  release)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j"$jobs" ;;
  asan)
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPARVELL_SANITIZE=ON
    cmake --build build-asan -j"$jobs" ;;
  fuzz)
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DPARVELL_FUZZ=ON -DPARVELL_TESTS=OFF
    cmake --build build-fuzz -j"$jobs" --target fuzzers ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
