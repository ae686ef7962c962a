#!/usr/bin/env bash
# Runs every fuzzer in build-fuzz/ for a bounded time on its seed corpus.
#   scripts/fuzz.sh [SECONDS]     (default 20 per fuzzer; run longer by hand)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
status=0
for f in build-fuzz/bin/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  seeds=fuzz/corpus/${name#fuzz_}
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  echo "== $name for ${seconds}s"
  # Inputs are small, so memory must stay small too: one allocation above
  # 128 MB, or a process above 512 MB, is a finding, not noise. A sanitized
  # Qt process alone grows to about 200 MB over a few minutes without any
  # input needing it, and the sanitizer's quarantine of freed blocks is kept
  # small, so neither counts as a reader's memory.
  if ! QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16" "$f" -max_total_time="$seconds" -rss_limit_mb=512 \
        -malloc_limit_mb=128 -print_final_stats=0 "$work" 2> "$work.log"; then
    tail -n 60 "$work.log"; status=1
  else
    tail -n 2 "$work.log"
  fi
  rm -rf "$work" "$work.log"
done
exit $status
