#!/usr/bin/env bash
# Renders the PNG icons from the SVG sources. The PNGs are committed, so this
# only needs running again after an SVG changes (needs rsvg-convert from
# librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" parvell.svg -o "icons/${size}x${size}/parvell.png"
  rsvg-convert -w "$size" -h "$size" application-x-parvell-project.svg \
    -o "icons/${size}x${size}/application-x-parvell-project.png"
done
