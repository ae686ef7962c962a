#!/usr/bin/env bash
# Builds a screensaver of about 51 MB of generated photo-like pictures (six
# JPEGs to one BMP) with `parvell --build`, on one thread and on every core,
# and packs the same pictures with zip -9 and tar | pigz -9. Runs are
# interleaved and repeated, and the medians printed: wall and CPU seconds,
# output sizes, the ratios to zip, and our peak memory.
#   bench/archive/run.sh [BUILD_DIR] [MB] [REPEATS]
# Sizes: ours is the archive inside the screensaver (the file less the
# engine's bytes), which is what zip's file holds too.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
mb=${2:-51}
repeats=${3:-5}
cmake --build "$build" --target bench_archive parvell stub >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bin/bench_archive" generate "$work/pics" "$mb" >/dev/null
files=("$work"/pics/*)
input=$(cat "${files[@]}" | wc -c)
cores=$(nproc)
stub_size=$(stat -c %s "$build/bin/stub.bin")

# The project: every picture in name order, the output in the work folder.
{
  printf '[Header]\r\nNumber=%d\r\n\r\n[Files]\r\n' "${#files[@]}"
  for i in "${!files[@]}"; do printf '%d=%s\r\n' "$i" "${files[$i]}"; done
  printf '\r\n[Options]\r\nOutput=%s\r\n' "$work/show.scr"
} >"$work/show.pvpr"

# run NAME COMMAND...: one timed run; appends "wall cpu peak_kb" to NAME.times.
run() {
  local name=$1
  shift
  /usr/bin/time -f '%e %U %S %M' -o "$work/one.time" "$@" >/dev/null 2>&1
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$work/one.time" >>"$work/$name.times"
}
ours=("$build/bin/parvell" --build "$work/show.pvpr" --quiet)
zipped=(bash -c 'rm -f "$2" && cd "$1" && zip -9 -q "$2" ./*' _ "$work/pics" "$work/out.zip")
pigzed=(bash -c 'tar -C "$1" -cf - . | pigz -9 >"$2"' _ "$work/pics" "$work/out.tar.gz")

for ((r = 0; r < repeats; ++r)); do
  run ours1 env PARVELL_THREADS=1 "${ours[@]}"
  run oursN env PARVELL_THREADS="$cores" "${ours[@]}"
  run zip "${zipped[@]}"
  run pigz "${pigzed[@]}"
done
# One more of each thread count, for the bytes: the same whatever the count.
PARVELL_THREADS=1 "${ours[@]}"
cp "$work/show.scr" "$work/show1.scr"
PARVELL_THREADS=$cores "${ours[@]}"
same=$(cmp -s "$work/show1.scr" "$work/show.scr" && echo yes || echo NO)

median() { # column of NAME.times
  sort -n -k"$2" "$work/$1.times" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}
ours_size=$(($(stat -c %s "$work/show.scr") - stub_size))
zip_size=$(stat -c %s "$work/out.zip")
pigz_size=$(stat -c %s "$work/out.tar.gz")
zip_wall=$(median zip 1)

line() { # LABEL NAME SIZE
  local wall cpu
  wall=$(median "$2" 1)
  cpu=$(median "$2" 2)
  printf '%-26s %7s %7s %7.1f %12d %7.3f %7.4f\n' "$1" "$wall" "$cpu" \
    "$(awk -v b="$input" -v s="$wall" 'BEGIN { print b / 1e6 / s }')" "$3" \
    "$(awk -v a="$wall" -v z="$zip_wall" 'BEGIN { print a / z }')" \
    "$(awk -v a="$3" -v z="$zip_size" 'BEGIN { print a / z }')"
}

printf 'input: %d files, %d bytes (%s)\n' "${#files[@]}" "$input" \
  "$(printf '%s\n' "${files[@]##*.}" | sort | uniq -c | tr -s ' \n' ' ')"
printf 'machine: %d cores, load average %s; medians of %d interleaved runs\n' "$cores" \
  "$(cut -d' ' -f1-3 /proc/loadavg)" "$repeats"
printf '%-26s %7s %7s %7s %12s %7s %7s\n' tool "wall s" "cpu s" "MB/s" "bytes" "wall/zip" "size/zip"
line "parvell --build, 1 thread" ours1 "$ours_size"
line "parvell --build, $cores threads" oursN "$ours_size"
line "zip -9 -q" zip "$zip_size"
line "tar | pigz -9 ($cores cpu)" pigz "$pigz_size"
printf 'parvell peak memory: %d KiB with 1 thread, %d KiB with %d\n' "$(median ours1 3)" \
  "$(median oursN 3)" "$cores"
printf 'same bytes with 1 and %d threads: %s\n' "$cores" "$same"
