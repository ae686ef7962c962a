#!/usr/bin/env bash
# Builds the Debian package from a fresh clone of the repository, installs it
# on this machine, checks what it put where, runs the program, and removes it
# again. It changes the machine (dpkg -i / dpkg -r), so it is run by hand,
# as root, not by the tests.
#   scripts/check-package.sh [WORKDIR]     (default: a new temporary folder)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d)}
[ "$(id -u)" -eq 0 ] || { echo "run as root: dpkg -i needs it" >&2; exit 2; }
if dpkg-query -W -f='${Status}' parvell 2>/dev/null | grep -q "install ok installed"; then
  echo "parvell is already installed; remove it first (dpkg -r parvell)" >&2
  exit 2
fi

echo "== fresh clone into $work/src"
git clone -q "$repo" "$work/src"
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARVELL_TESTS=OFF >/dev/null
targets=(parvell stub)
# The Windows engine is in the package when the cross compiler is here.
windows=0
if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then targets+=(stub-windows); windows=1; fi
cmake --build "$work/build" -j2 --target "${targets[@]}"
(cd "$work/build" && cpack -G DEB >/dev/null)
deb=$(ls "$work"/build/parvell_*.deb)
echo "== package $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
dpkg-deb --contents "$deb"

fail() { echo "FAIL: $*" >&2; status=1; }
status=0
removed=0
cleanup() { [ "$removed" -eq 1 ] || dpkg -r parvell >/dev/null 2>&1 || true; }
trap cleanup EXIT

echo "== dpkg -i"
dpkg -i "$deb"
for f in /usr/bin/parvell /usr/lib/parvell/parvell /usr/lib/parvell/stub.bin \
         /usr/lib/parvell/parvell.html /usr/share/applications/parvell.desktop \
         /usr/share/mime/packages/parvell.xml /usr/share/icons/hicolor/scalable/apps/parvell.svg \
         /usr/share/icons/hicolor/48x48/mimetypes/application-x-parvell-project.png; do
  [ -e "$f" ] || fail "missing $f"
done
[ "$windows" -eq 0 ] || [ -x /usr/lib/parvell/stub-windows.exe ] || fail "missing /usr/lib/parvell/stub-windows.exe"
[ "$(readlink /usr/bin/parvell)" = "../lib/parvell/parvell" ] || fail "bin/parvell is not the link"
version=$(/usr/bin/parvell --version) || fail "parvell --version failed"
echo "parvell --version: $version"
[[ "$version" == Parvell\ * ]] || fail "unexpected version text"
desktop-file-validate /usr/share/applications/parvell.desktop || fail "desktop entry invalid"
# The MIME trigger of shared-mime-info has run: the system database knows .pvpr.
grep -q 'application/x-parvell-project' /usr/share/mime/globs2 || fail "MIME type not registered"
dpkg -L parvell >/dev/null

echo "== dpkg -r"
dpkg -r parvell
removed=1
left=$(dpkg -L parvell 2>/dev/null || true)
for f in /usr/bin/parvell /usr/lib/parvell /usr/share/applications/parvell.desktop \
         /usr/share/mime/packages/parvell.xml; do
  [ ! -e "$f" ] || fail "$f left behind"
done
grep -q 'application/x-parvell-project' /usr/share/mime/globs2 && fail "MIME type still registered"
[ -z "$left" ] || echo "$left"

if [ "$status" -eq 0 ]; then echo "== package installs, runs and removes cleanly"; fi
exit $status
