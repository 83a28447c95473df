#!/usr/bin/env bash
# Draws the program icon (assets/icons/lumetta-*.png) with ImageMagick, from
# the same shapes as assets/icons/lumetta.svg: drawn at 256 x 256, the
# smaller sizes scaled down from it. Run after changing the design.
set -euo pipefail
cd "$(dirname "$0")/../assets/icons"
s=8   # 32-unit design -> 256 pixels
r() { echo "rectangle $(( $1 * s )),$(( $2 * s )) $(( ($1 + $3) * s - 1 )),$(( ($2 + $4) * s - 1 ))"; }
c() { echo "circle $(( $1 * s / 2 )),$(( $2 * s / 2 )) $(( $1 * s / 2 + s )),$(( $2 * s / 2 ))"; }
convert -size 256x256 xc:none \
  -fill '#1d5a3a' -stroke '#0d2e1c' -strokewidth $s -draw "roundrectangle $s,$(( 4 * s )) $(( 31 * s - 1 )),$(( 28 * s - 1 )) 16,16" \
  -stroke none -fill '#c8c8c8' -draw "$(c 7 13)" -draw "$(c 57 13)" -draw "$(c 7 51)" -draw "$(c 57 51)" \
  -fill '#202020' -draw "$(r 5 7 22 16)" \
  -fill '#000000' -draw "$(r 6 8 20 14)" \
  -fill '#f0f000' -draw "$(r 7 9 2 3)" -draw "$(r 10 9 2 3)" -draw "$(r 13 9 2 3)" -draw "$(r 16 9 4 3)" \
  -fill none -stroke '#f0f000' -strokewidth 12 \
  -draw "line 56,160 88,144" -draw "line 88,144 112,152" -draw "line 112,152 144,120" \
  -draw "line 144,120 168,128" -draw "line 168,128 200,104" \
  -stroke none -fill '#d4af37' -draw "$(r 9 25 14 2)" \
  lumetta-256.png
convert lumetta-256.png -resize 64x64 lumetta-64.png
convert lumetta-256.png -resize 32x32 lumetta-32.png
