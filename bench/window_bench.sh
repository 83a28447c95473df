#!/usr/bin/env bash
# Desktop window figures under Xvfb:
#   start-up: from launch until the module photograph is on the screen;
#   idle: CPU use over 10 s with the window shown and the cursor blinking;
#   stream: CPU time of 93,184-byte streams of small drawing commands in the
#           window, beside lumetta-render's time for the same input (ten
#           streams back to back, for a measurable figure).
# Usage: bench/window_bench.sh [build-dir]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$build/lumetta" "$work/lumetta"
printf '[Lumetta]\nmodule=6\nxpos=0\nypos=0\n' > "$work/lumetta.ini"
display=:$(( 200 + RANDOM % 100 ))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=$display
# Qt gives up at once when the display is not there yet.
for i in $(seq 1 100); do xwd -root -silent >/dev/null 2>&1 && break; sleep 0.1; done

ticks=$(getconf CLK_TCK)
cpu_ms() { awk -v t="$ticks" '{ print int(($14 + $15) * 1000 / t) }' "/proc/$1/stat"; }

# Start-up: the photograph's board colour appears at the top left of the screen.
start=$(date +%s%N)
"$work/lumetta" >/dev/null 2>&1 &
pid=$!
for i in $(seq 1 400); do
  if xwd -root -silent 2>/dev/null | convert xwd:- -crop 400x300+0+0 -format '%k' info: 2>/dev/null | awk '$1 > 20 { ok = 1 } END { exit !ok }'; then
    break
  fi
done
echo "start to first painted frame: $(( ($(date +%s%N) - start) / 1000000 )) ms (includes one screenshot, ~30-80 ms)"

sleep 2
c0=$(cpu_ms $pid)
sleep 10
c1=$(cpu_ms $pid)
echo "idle over 10 s: $(( c1 - c0 )) ms CPU = $(awk -v c=$(( c1 - c0 )) 'BEGIN { printf "%.2f", c / 100 }') % of one core"
kill $pid; wait $pid 2>/dev/null || true

python3 - "$work/stream.txt" <<'PY'
import random, sys
random.seed(2)
out = bytearray(b"\r\x1bTC\x00")
while len(out) + 7 <= 93184:
    op = random.choice(b"SLI")
    out += b"\x1bR" + bytes([op]) + bytes(random.randrange(128 if i % 2 == 0 else 64) for i in range(4))
open(sys.argv[1], "wb").write(out * 10)
PY
"$work/lumetta" >/dev/null 2>&1 &
pid=$!; sleep 5; base=$(cpu_ms $pid); kill $pid; wait $pid 2>/dev/null || true
"$work/lumetta" "$work/stream.txt" >/dev/null 2>&1 &
pid=$!; sleep 5; with=$(cpu_ms $pid); kill $pid; wait $pid 2>/dev/null || true
render=$( { /usr/bin/time -f '%U %S' "$build/lumetta-render" --module PNL-G2 "$work/stream.txt" --pbm /dev/null; } 2>&1 | awk '{ print int(($1 + $2) * 1000) }')
echo "10 x 93,184-byte stream: window $(( with - base )) ms CPU, lumetta-render ${render} ms CPU"
