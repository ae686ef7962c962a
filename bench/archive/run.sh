#!/usr/bin/env bash
# Packs about 220 MB of generated photo-like pictures three ways and prints
# speed and size for each, and the peak memory of our own run.
#   bench/archive/run.sh [BUILD_DIR] [MB]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
mb=${2:-220}
cmake --build "$build" --target bench_archive >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bin/bench_archive" generate "$work/pics" "$mb"
input=$(cat "$work"/pics/* | wc -c)

now() { date +%s.%N; }
rate() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", b / 1e6 / s }'; }

/usr/bin/time -v "$build/bin/bench_archive" pack "$work/pics" "$work/ours.cab" \
  >"$work/ours.txt" 2>"$work/time.txt"
ours_s=$(awk '/^seconds/ { print $2 }' "$work/ours.txt")
ours_size=$(stat -c %s "$work/ours.cab")
peak_kb=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time.txt")

t0=$(now)
(cd "$work/pics" && zip -9 -q "$work/out.zip" ./*)
t1=$(now)
zip_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
zip_size=$(stat -c %s "$work/out.zip")

t0=$(now)
tar -C "$work/pics" -cf - . | pigz -9 >"$work/out.tar.gz"
t1=$(now)
pigz_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
pigz_size=$(stat -c %s "$work/out.tar.gz")

printf 'input: %d files, %d bytes (%s)\n' "$(ls "$work/pics" | wc -l)" "$input" \
  "$(ls "$work/pics" | sed 's/.*\.//' | sort | uniq -c | tr '\n' ' ')"
printf '%-22s %10s %14s\n' tool "MB/s" "output bytes"
printf '%-22s %10s %14d\n' "parvell (fcMaximum)" "$(rate "$input" "$ours_s")" "$ours_size"
printf '%-22s %10s %14d\n' "zip -9 -q" "$(rate "$input" "$zip_s")" "$zip_size"
printf '%-22s %10s %14d\n' "tar | pigz -9 ($(nproc) cpu)" "$(rate "$input" "$pigz_s")" "$pigz_size"
printf 'peak memory of our run: %d KiB\n' "$peak_kb"
