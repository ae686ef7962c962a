#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the normal
# build, the sanitizer build, and a short fuzzing run of each reader.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

run_ctest() {
  # Engine and end-to-end tests need a real X server; widget tests use the
  # offscreen platform and ignore it.
  xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" \
    ctest --test-dir "$1" --output-on-failure -j"$(nproc)" --timeout 300
}

bash scripts/build.sh asan
run_ctest build-asan

bash scripts/build.sh fuzz
bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"

bash scripts/build.sh release
run_ctest build
