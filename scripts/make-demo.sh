#!/usr/bin/env bash
# Writes a demo project into the folder given as the first argument (made if
# needed), using the pictures under demo/pictures, and prints the project's
# path. A demo project already there is left as it is, so changes saved to
# it survive the next start.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: make-demo.sh FOLDER}

mkdir -p -- "$target/pictures"
target=$(cd -- "$target" && pwd)
case "$target" in
  *$'\n'* | *$'\r'*)
    # A line break in a path would end the line of the project file early.
    echo "make-demo.sh: the folder name must not contain a line break" >&2
    exit 1 ;;
esac

project="$target/demo.pvpr"
pictures=()
for p in "$here"/demo/pictures/*; do
  [ -f "$p" ] || continue
  dest="$target/pictures/$(basename -- "$p")"
  [ -e "$dest" ] || cp -- "$p" "$dest"
  pictures+=("$dest")
done

if [ ! -e "$project" ]; then
  tmp=$(mktemp "$target/.demo.pvpr.XXXXXX")
  {
    printf '[Header]\r\nNumber=%d\r\n\r\n[Files]\r\n' "${#pictures[@]}"
    i=0
    for p in "${pictures[@]}"; do
      printf '%d=%s\r\n' "$i" "$p"
      i=$((i + 1))
    done
    printf '\r\n[Options]\r\n'
    # The output box refuses names holding < > " [ ] or |; Compile then
    # names the screensaver after the project.
    case "$target" in
      *[\<\>\"\[\]\|]*) printf 'Output=\r\n' ;;
      *) printf 'Output=%s\r\n' "$target/demo.scr" ;;
    esac
    printf 'Center=1\r\nAutoSize=1\r\nStretch=0\r\nKeepAspect=1\r\nRandom=0\r\n'
    printf 'ShowSpeed=4\r\nTransition=128\r\nBGColor=0\r\nColorR=0\r\nColorG=0\r\nColorB=0\r\n\r\n'
  } > "$tmp"
  # mktemp makes the file private; a project is an ordinary document.
  chmod "$(printf '%o' $((0666 & ~$(umask))))" "$tmp"
  mv -- "$tmp" "$project"
fi
printf '%s\n' "$project"
