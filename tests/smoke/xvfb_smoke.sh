#!/usr/bin/env bash
# Starts the real simulator under Xvfb with a command file that lights every
# pixel of PNL-G2, takes a screenshot of the screen and checks that exactly
# the display area (128 x 64 pixels at zoom 2) shows the module colour
# (yellow 240, 240, 0). Usage: xvfb_smoke.sh LUMETTA-BINARY WORKDIR
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
lumetta=$1
work=$2
enter_work "$work"
# A private copy of the program, so that its settings file and data image
# file are those of this test.
cp "$lumetta" ./lumetta
rm -f lumetta.ini Lumetta.bin
printf '[Lumetta]\nmodule=6\ncolor=0\nxpos=40\nypos=30\n' > lumetta.ini
printf '\r\033DS\033TC\000' > all-lit.txt

lumetta_pid=
trap 'kill $lumetta_pid $xvfb 2>/dev/null || true' EXIT
start_xvfb
./lumetta all-lit.txt &
lumetta_pid=$!

# Wait until the command file has been drawn (it is read on the first
# 100 ms tick), then take the picture.
for i in $(seq 1 50); do
  sleep 0.2
  xwd -root -silent > shot.xwd 2>/dev/null || continue
  lit=$(convert shot.xwd -fill black +opaque 'rgb(240,240,0)' -fill white -opaque 'rgb(240,240,0)' \
        -format '%[fx:round(mean*w*h)]' info:)
  [ "$lit" -ge $((256 * 128)) ] && break
done
convert shot.xwd shot.png
box=$(convert shot.xwd -fill black +opaque 'rgb(240,240,0)' -fill white -opaque 'rgb(240,240,0)' -trim -format '%w %h' info:)
echo "lit pixels: $lit, bounding box: $box"
[ "$lit" -eq $((256 * 128)) ] || { echo "FAIL: expected $((256 * 128)) lit pixels"; exit 1; }
[ "$box" = "256 128" ] || { echo "FAIL: expected a 256 x 128 display area"; exit 1; }

kill "$lumetta_pid"
wait "$lumetta_pid" 2>/dev/null || true
grep -qi '^module=6' lumetta.ini || { echo "FAIL: settings not written at exit"; exit 1; }
echo "ok"
