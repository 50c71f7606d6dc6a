#!/usr/bin/env bash
# Draws the PNG sizes of the icon from brimvale.svg (rsvg-convert, Debian's
# librsvg2-bin). Run it after changing the SVG and commit the PNGs with it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" brimvale.svg -o "brimvale-$size.png"
done
