#!/usr/bin/env bash
# Configures and builds one flavour of Parvell.
#   scripts/build.sh [TARGET...]        release-with-debug-info build in build/
#   scripts/build.sh asan [TARGET...]   address + undefined sanitizers in build-asan/
#   scripts/build.sh fuzz               clang libFuzzer targets in build-fuzz/
# Without targets everything is built, tests and benchmarks included.
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
shift || true
targets=()
for t in "$@"; do targets+=(--target "$t"); done
jobs=$(nproc)
# A compiler cache, where one is installed, makes rebuilds of several
# flavours cheap; nothing depends on it.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
case "$flavour" in
  release)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
    cmake --build build -j"$jobs" "${targets[@]}" ;;
  asan)
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPARVELL_SANITIZE=ON "${launcher[@]}"
    cmake --build build-asan -j"$jobs" "${targets[@]}" ;;
  fuzz)
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DPARVELL_FUZZ=ON -DPARVELL_TESTS=OFF "${launcher[@]}"
    cmake --build build-fuzz -j"$jobs" --target fuzzers ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
