#!/usr/bin/env bash
# The Windows engine under Wine, on an X server of its own: launch to first
# picture for a screensaver of about 500 MB of incompressible pictures (and
# for a one-picture one beside it), with the engine's own steps to it, key
# press to the engine gone, frames per second per effect family at 1280x720
# while random transitions run, frames per second of pan and zoom while
# pictures are held, and the size of stub-windows.exe. Run by hand; prints figures. There is no window
# manager on the X server: Wine then waits up to two seconds for one to
# confirm that the full-screen window was withdrawn, which "key to gone"
# includes; the figures are those of Wine on llvmpipe, not of Windows.
#   bench/wine/run.sh [BUILD_DIR] [MB] [FPS_SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:-build}" && pwd)
mb=${2:-500}
fps_seconds=${3:-180}
here=$(pwd)
cmake --build "$build" --target parvell stub-windows >/dev/null

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x720x24 +extension GLX -nolisten tcp -noreset 3>"$work/display" \
  >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

echo "== making a Wine prefix"
wineboot -i >/dev/null 2>&1
wineserver -p || true # tells a server wineboot left running to stay

# The program builds with the engine it finds beside itself: a copy of it
# beside the Windows engine, named as the engine it looks for.
mkdir -p "$work/builder"
cp "$build/bin/parvell" "$work/builder/parvell"
cp "$build/bin/stub-windows.exe" "$work/builder/stub.bin"

# make_show NAME "OPTIONS" PICTURE...
make_show() {
  local name=$1 options=$2
  shift 2
  {
    printf '[Header]\nNumber=%d\n[Files]\n' "$#"
    local i=0
    for p in "$@"; do printf '%d=%s\n' "$i" "$p"; i=$((i + 1)); done
    printf '[Options]\n%b' "$options"
  } >"$work/$name.pvpr"
  "$work/builder/parvell" --build "$work/$name.pvpr" --output "$work/$name.scr" >/dev/null 2>&1
}

echo "== generating about $mb MB of pictures that do not compress"
python3 "$here/bench/wine/noise_bmp.py" "$work/pictures" "$mb" 1600 1200 >/dev/null
python3 "$here/bench/wine/noise_bmp.py" "$work/small" 12 1280 720 >/dev/null
mapfile -t big < <(ls "$work"/pictures/*.bmp)
mapfile -t small < <(ls "$work"/small/*.bmp)
hold='Center=1\nAutoSize=1\nKeepAspect=1\nShowSpeed=60\nTransition=129\n'
make_show big "$hold" "${big[@]}"
make_show one "$hold" "${small[0]}"
make_show fps 'Center=1\nStretch=1\nKeepAspect=1\nShowSpeed=3\nTransition=128\n' "${small[@]}"
make_show panzoom 'Center=1\nStretch=1\nKeepAspect=1\nShowSpeed=5\nTransition=0\nPanZoom=1\nCaptions=Name\n' \
  "${small[@]}"

now_ms() { date +%s%3N; }

# run_once FILE: prints "LAUNCH_MS ENGINE_MS QUIT_MS GL_MS DECODED_MS WINDOWS_MS COMPOSED_MS"
run_once() {
  local file=$1 trace="$work/trace.txt"
  rm -f "$trace"
  local t0 t1 t2
  t0=$(now_ms)
  PARVELL_ENGINE_TRACE="$trace" wine "$file" /s >"$work/wine.log" 2>&1 &
  local pid=$!
  local waited=0
  until grep -q "first frame on screen" "$trace" 2>/dev/null; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -gt 6000 ]; then
      echo "no first picture; the engine's trace and Wine's words:" >&2
      cat "$trace" "$work/wine.log" >&2
      return 1
    fi
    sleep 0.02
    waited=$((waited + 1))
  done
  t1=$(now_ms)
  local engine_ms gl_ms decoded_ms
  engine_ms=$(sed -n 's/^first frame on screen after \([0-9]*\) ms$/\1/p' "$trace")
  gl_ms=$(sed -n 's/^opengl\( vsync\)\{0,1\} after \([0-9]*\) ms$/\2/p' "$trace")
  decoded_ms=$(sed -n 's/^picture [0-9]* decoded after \([0-9]*\) ms$/\1/p' "$trace" | head -1)
  local windows_ms composed_ms
  windows_ms=$(sed -n 's/^windows after \([0-9]*\) ms$/\1/p' "$trace")
  composed_ms=$(sed -n 's/^picture [0-9]* composed, [0-9]*x[0-9]* after \([0-9]*\) ms$/\1/p' "$trace" |
    head -1)
  sleep 2
  xdotool key a
  local before
  before=$(now_ms)
  wait "$pid" || true
  t2=$(now_ms)
  echo "$((t1 - t0)) $engine_ms $((t2 - before)) ${gl_ms:-0} ${decoded_ms:-0} ${windows_ms:-0}" \
    "${composed_ms:-0}"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

report_start() {
  local label=$1 file=$2 runs=5
  : >"$work/runs"
  run_once "$file" >/dev/null # the first start loads Wine's own files
  for _ in $(seq $runs); do run_once "$file" >>"$work/runs"; done
  col() { cut -d' ' -f"$1" "$work/runs" | median; }
  col_min() { cut -d' ' -f"$1" "$work/runs" | sort -n | head -1; }
  printf '  %-24s launch to first picture %6s ms (best %s), %5s ms of it in the engine (best %s); key to gone %5s ms\n' \
    "$label ($(($(stat -c %s "$file") / 1048576)) MB)" "$(col 1)" "$(col_min 1)" "$(col 2)" \
    "$(col_min 2)" "$(col 3)"
  printf '  %-24s engine steps: windows made %s, OpenGL ready %s, first picture composed %s, taken %s ms (medians of %d)\n' \
    "" "$(col 6)" "$(col 4)" "$(col 7)" "$(col 5)" "$runs"
}

echo
echo "== Launch (\"wine FILE /s\") to first picture on screen, 1280x720"
report_start "one picture" "$work/one.scr"
report_start "${#big[@]} pictures" "$work/big.scr"

# run_traced SCREENSAVER TRACE: runs the show for fps_seconds with its trace
# written to TRACE, then ends it with a key.
run_traced() {
  PARVELL_ENGINE_TRACE="$2" wine "$1" /s >/dev/null 2>&1 &
  local pid=$!
  sleep "$fps_seconds"
  xdotool key a
  wait "$pid" || true
}

echo
echo "== Frames per second during transitions at 1280x720, random effects for ${fps_seconds} s"
trace="$work/fps.txt"
run_traced "$work/fps.scr" "$trace"
grep -m1 -e '^opengl after' -e '^opengl vsync' -e '^no opengl' "$trace" | sed 's/^/  context: /'
python3 "$here/bench/wine/fps_by_family.py" "$trace"

echo
echo "== Frames per second of pan and zoom while pictures are held, 1280x720, for ${fps_seconds} s"
trace="$work/panzoom.txt"
run_traced "$work/panzoom.scr" "$trace"
awk '/^hold [0-9]+ frames in [0-9]+ ms/ { frames += $2; ms += $5; n++ }
     END { if (ms > 0) printf "  %.1f fps over %d holds (%d frames in %d ms)\n", frames * 1000 / ms, n, frames, ms;
           else print "  no hold was traced" }' "$trace"

echo
echo "== Size"
printf '  stub-windows.exe: %d bytes (%.2f MB)\n' "$(stat -c %s "$build/bin/stub-windows.exe")" \
  "$(awk -v b="$(stat -c %s "$build/bin/stub-windows.exe")" 'BEGIN { print b / 1048576 }')"
