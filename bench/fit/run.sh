#!/usr/bin/env bash
# Fitting benchmark: builds one project of 24-megapixel photographs with and
# without --fit 1920x1080 and prints the screensaver's size, the time and
# the peak memory of each build. The pictures are made on the fly in a
# private temporary folder and removed afterwards.
#   bash bench/fit/run.sh [COUNT]     (after scripts/build.sh; COUNT defaults to 20)
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-20}
bin=build/bin
for f in parvell stub.bin make_photos; do
  [ -e "$bin/$f" ] || { echo "missing $bin/$f: run scripts/build.sh first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pictures"
echo "Making $count photo-like JPEGs of 6000x4000 ..."
"$bin/make_photos" "$work/pictures" "$count" 6000 4000

project="$work/show.pvpr"
{
  printf '[Header]\r\nNumber=%d\r\n[Files]\r\n' "$count"
  i=0
  for p in "$work"/pictures/*.jpg; do printf '%d=%s\r\n' "$i" "$p"; i=$((i + 1)); done
  printf '[Options]\r\nCenter=1\r\n'
} > "$project"

mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
pictures=$(du -cb "$work"/pictures/*.jpg | tail -1 | cut -f1)
echo "Pictures: $count, $(mb "$pictures") in all"
echo "Cores: $(nproc)"
printf '%-22s %12s %10s %14s\n' "build" "output" "time" "peak memory"
for fit in off 1920x1080; do
  out="$work/show-$fit.scr"
  /usr/bin/time -f '%e %M' -o "$work/time" \
    "$bin/parvell" --build "$project" --output "$out" --fit "$fit" > /dev/null 2> "$work/err" ||
    { cat "$work/err" >&2; exit 1; }
  read -r seconds kb < "$work/time"
  printf '%-22s %12s %9ss %11s MB\n' "--fit $fit" "$(mb "$(stat -c %s "$out")")" "$seconds" \
    "$((kb / 1024))"
done
