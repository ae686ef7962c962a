#!/usr/bin/env bash
# Registers a built show with a real xscreensaver and checks that xscreensaver
# runs it and that it draws. xscreensaver refuses to run its programs as root,
# so this makes a throwaway user for the run; it changes the machine (apt-get,
# useradd), so it is run by hand, as root, not by the tests.
#   scripts/check-xscreensaver.sh [BUILD]   (default: build, from scripts/build.sh)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "run as root: it installs xscreensaver and adds a user" >&2; exit 2; }
command -v xscreensaver >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends xscreensaver >/dev/null
command -v import >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends imagemagick >/dev/null

user=parvell-check-$$
useradd -m -s /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
work=$(mktemp -d)
cleanup() { pkill -u "$user" 2>/dev/null || true; userdel -r "$user" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
chmod 755 "$work"

# A path with blanks, as users' folders often have.
shows="$work/My Shows"
mkdir -p "$shows"
bash "$repo/scripts/make-demo.sh" "$work/demo" >/dev/null
"$build/bin/parvell" --build "$work/demo/demo.pvpr" --output "$shows/Holiday 2024.scr" >/dev/null
chmod -R a+rX "$work"
runuser -u "$user" -- env HOME="$home" "$build/bin/parvell" --install-screensaver "$shows/Holiday 2024.scr"

# Only this show, selected by its place in the programs list.
index=$(python3 - "$home/.xscreensaver" <<'EOF'
import sys
s = open(sys.argv[1]).read()
start = s.index('programs:')
print(s[start:s.index('"Parvell: Holiday 2024"')].count('\\n'))
EOF
)
printf 'mode:\t\tone\nselected:\t%s\n' "$index" >> "$home/.xscreensaver"
chown "$user" "$home/.xscreensaver"

cat > "$work/run.sh" <<'EOF'
cd "$HOME"
export PARVELL_ENGINE_STATS=1
xscreensaver -no-splash -verbose > "$HOME/xscreensaver.log" 2>&1 &
sleep 3
xscreensaver-command -activate >/dev/null
sleep 7
import -window root "$HOME/screen.png"
xscreensaver-command -deactivate >/dev/null
sleep 1
kill %1
EOF
runuser -u "$user" -- env HOME="$home" \
  xvfb-run -a -s "-screen 0 1280x720x24 +extension GLX" bash "$work/run.sh"

status=0
grep -F 'Holiday 2024.scr' "$home/xscreensaver.log" | grep -F forked ||
  { echo "FAIL: xscreensaver did not start the show" >&2; status=1; }
grep -F 'first frame on screen' "$home/xscreensaver.log" ||
  { echo "FAIL: the show never drew" >&2; status=1; }
# The demo's first picture is a sunset: its middle is far from black.
centre=$(convert "$home/screen.png" -crop 1x1+640+300 -format '%[fx:int(255*r)] %[fx:int(255*g)]' info:)
echo "screen centre red green: $centre"
[ "${centre%% *}" -gt 100 ] || { echo "FAIL: the screen stayed dark" >&2; status=1; }
[ "$status" -eq 0 ] && echo "OK: xscreensaver ran the show in its window"
exit "$status"
