#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the sanitizer
# build, a short fuzzing run of each reader, and the normal build.
#   scripts/test.sh [--repeat N]
# --repeat N runs each test up to N times and stops at its first failure,
# to show that the suite passes every time and not just once.
set -euo pipefail
cd "$(dirname "$0")/.."

repeat=1
while [ $# -gt 0 ]; do
  case "$1" in
    --repeat)
      repeat=${2:-}
      shift 2 || { echo "--repeat needs a count" >&2; exit 2; } ;;
    --repeat=*) repeat=${1#--repeat=}; shift ;;
    *) echo "usage: scripts/test.sh [--repeat N]" >&2; exit 2 ;;
  esac
done
case "$repeat" in
  '' | *[!0-9]* | 0) echo "--repeat needs a whole number of at least 1" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh

run_ctest() {
  # Every test that needs an X server starts one of its own, so the run
  # needs no display, and gets none: nothing can draw on the screen of
  # whoever runs it, or on another test's.
  env -u DISPLAY -u WAYLAND_DISPLAY \
    ctest --test-dir "$1" --output-on-failure -j"$(nproc)" --timeout 300 \
    --repeat until-fail:"$repeat"
}

bash scripts/build.sh asan
run_ctest build-asan

bash scripts/build.sh fuzz
bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"

bash scripts/build.sh release
run_ctest build
