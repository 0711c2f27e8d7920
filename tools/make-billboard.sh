#!/usr/bin/env bash
# Makes the billboard bitmap shown while setup copies files and the icon of
# the uninstaller's shared-file question, both with ImageMagick:
#   resources/bitmaps/billboard.bmp        400 x 250, 16 colours, BMP3
#   resources/icons/delete_shared_file.ico 32 x 32, 16 colours
# Usage: tools/make-billboard.sh   (writes into the repository's resources/)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The first of these fonts that ImageMagick knows.
pick_font() {
  local known name
  known=$(convert -list font | sed -n 's/^ *Font: //p')
  for name in "$@"; do
    if grep -qx "$name" <<<"$known"; then echo "$name"; return; fi
  done
  echo "no font among: $*" >&2
  exit 1
}
title_font=$(pick_font Palatino-Bold P052-Bold DejaVu-Serif-Bold)
line_font=$(pick_font Palatino-Italic P052-Italic DejaVu-Serif-Italic)
small_font=$(pick_font Palatino-Roman P052-Roman DejaVu-Serif)
glyph_font=$(pick_font DejaVu-Sans-Bold Helvetica-Bold)

# Billboard: a dark-blue band with a lighter blue glow, the product's name in
# large serif type over a gold rule, and a short line beneath.
convert -size 400x250 gradient:'#08173a-#1c3c82' \
  \( -size 400x250 radial-gradient:'#3b63b8-#1c3c82' -alpha set -channel A -evaluate set 35% +channel \) \
  -compose over -composite \
  -fill '#c9a43a' -draw 'rectangle 70,132 330,134' \
  -fill '#0b1d48' -draw 'rectangle 0,0 399,5' -draw 'rectangle 0,244 399,249' \
  -font "$title_font" -pointsize 46 -fill white -gravity north -annotate +0+66 'Ravelin Zozuver' \
  -font "$line_font" -pointsize 19 -fill '#d6def2' -gravity north -annotate +0+146 'Report designer for your workstation' \
  -font "$small_font" -pointsize 13 -fill '#9fb2dc' -gravity south -annotate +0+20 'Work Station Setup' \
  "$work/billboard.png"
convert "$work/billboard.png" -dither None -colors 16 -type Palette -compress none \
  BMP3:"$root/resources/bitmaps/billboard.bmp"

# Icon: a white question mark on a blue disc. The outside is transparent: the
# mask takes it out and its colour is black, so that nothing shows through.
convert -size 32x32 xc:none \
  -fill '#0b1d48' -draw 'circle 15.5,15.5 15.5,0.5' \
  -fill '#2f5bb7' -draw 'circle 15.5,15.5 15.5,2' \
  -font "$glyph_font" -pointsize 25 -fill white -gravity center -annotate +0+1 '?' \
  -channel A -threshold 50% +channel \
  "$work/glyph.png"
convert "$work/glyph.png" -background black -alpha background -dither None -colors 16 -type PaletteAlpha \
  ICO:"$root/resources/icons/delete_shared_file.ico"

identify "$root/resources/bitmaps/billboard.bmp" "$root/resources/icons/delete_shared_file.ico"
