#!/usr/bin/env bash
# Builds Parvell and takes pictures of its main window, as a new user first
# sees it, on a demo project whose pictures lie deep in long folder names.
# The layout tests add their own pictures, drawn on Qt's offscreen platform
# at the windows' default sizes: options-page.png, wizard-options.png and
# wizard-more-options.png in OUTPUT_FOLDER/offscreen.
#   scripts/screenshots.sh OUTPUT_FOLDER
# Needs Xvfb, xdotool and ImageMagick's import; uses a window manager when
# one is installed (none is needed). Not part of the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: screenshots.sh OUTPUT_FOLDER}
mkdir -p -- "$out"
out=$(cd -- "$out" && pwd)
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 1; }
done

bash "$here/scripts/build.sh" release parvell test_window test_wizard

mkdir -p -- "$out/offscreen"
PARVELL_SHOTS_DIR="$out/offscreen" "$here/build/bin/test_window" \
  --gtest_filter='LaterOptions.SitInFreeSpace*' >/dev/null
PARVELL_SHOTS_DIR="$out/offscreen" "$here/build/bin/test_wizard" \
  --gtest_filter='WizardLaterOptions.PanZoomAndTheButton*:WizardLaterOptions.TheDialog*' >/dev/null

# A home of its own, so neither stored settings nor the desktop's theme of
# the machine running this change what the pictures show.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf -- "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -- "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

deep="$work/Photos/2024 Summer holidays in the mountains/Day trips around the lakes/Selected for the slideshow"
project=$(bash "$here/scripts/make-demo.sh" "$deep")

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

for wm in openbox fluxbox icewm xfwm4 metacity twm; do
  if command -v "$wm" >/dev/null; then
    "$wm" >/dev/null 2>&1 &
    pids+=($!)
    break
  fi
done

"$here/build/bin/parvell" "$project" &
pids+=($!)
window=$(timeout 30 xdotool search --sync --onlyvisible --name 'Parvell' | head -n 1)
# The first paint follows the window's mapping; give it a moment.
sleep 2
import -window root "$out/screen.png"
import -window "$window" "$out/main-window.png"

# The first row selected, as after a click on it.
xdotool mousemove --window "$window" 60 112 click 1
sleep 0.5
import -window "$window" "$out/main-window-selected.png"

# The Options page: Ctrl+Tab moves a tab widget to its next page.
xdotool key --window "$window" ctrl+Tab
sleep 0.5
import -window "$window" "$out/options-page.png"
xdotool key --window "$window" ctrl+shift+Tab
kill "${pids[-1]}" 2>/dev/null || true

# The progress bar during a Compile: the same pictures and one large file
# that does not compress, so the build takes a few seconds; a picture every
# half second catches the bar on its light unfilled part.
big="$deep/pictures/large-noise.bmp"
head -c $((48 * 1024 * 1024)) /dev/urandom > "$big"
compile_project="$deep/compile.pvpr"
sed -e 's/^Number=.*/Number=6/' -e "s|^\[Options\]|5=$big\r\n\r\n[Options]|" \
  -e "s|^Output=.*|Output=$deep/compile.scr\r|" "$project" > "$compile_project"
"$here/build/bin/parvell" "$compile_project" &
pids+=($!)
window=$(timeout 30 xdotool search --sync --onlyvisible --name 'compile' | head -n 1)
sleep 2
xdotool windowactivate --sync "$window" key F9 || xdotool key --window "$window" F9
for i in 1 2 3 4 5 6 7 8; do
  sleep 0.5
  import -window "$window" "$out/compile-$i.png"
done
echo "screenshots in $out"
