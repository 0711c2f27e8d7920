#!/usr/bin/env bash
# Makes setup.exe's own icon with ImageMagick: a report sheet (white, with a
# blue heading band and gold bars) on a dark-blue rounded square, at 48, 32
# and 16 pixels. The build runs it; the icon is the program's first icon
# resource, shown by the frame, the taskbar and the uninstall entry.
# Usage: tools/make-icon.sh OUT.ico
set -euo pipefail

out=${1:?usage: make-icon.sh OUT.ico}
command -v convert >/dev/null || { echo "make-icon: ImageMagick's convert is missing (tools/install-deps.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Drawn at 48 pixels; the smaller sizes are scaled from it.
convert -size 48x48 xc:none \
  -fill '#0b1d48' -draw 'roundrectangle 1,1 46,46 8,8' \
  -fill '#2f5bb7' -draw 'roundrectangle 3,3 44,44 7,7' \
  -fill white -draw 'rectangle 12,8 36,40' \
  -fill '#1c3c82' -draw 'rectangle 12,8 36,14' \
  -fill '#c9a43a' -draw 'rectangle 15,30 19,37' -draw 'rectangle 22,24 26,37' -draw 'rectangle 29,19 33,37' \
  -channel A -threshold 50% +channel \
  "$work/icon-48.png"
for size in 32 16; do
  convert "$work/icon-48.png" -resize ${size}x${size} -channel A -threshold 50% +channel "$work/icon-$size.png"
done
# 16 colours and a mask, which every Windows version shows; the outside is
# black under the mask, so that nothing shows through.
tmp="$out.tmp.$$"
convert "$work/icon-48.png" "$work/icon-32.png" "$work/icon-16.png" -background black -alpha background \
  -dither None -colors 16 -type PaletteAlpha ICO:"$tmp"
mv "$tmp" "$out"
