#!/usr/bin/env bash
# Times lumetta-render end to end on a 93,184-byte stream on PNL-G2: ESC R I
# over random areas (invert, the default) or lines of text that wrap and
# scroll the terminal (text); further arguments go to lumetta-render.
# Usage: bench/render_stream.sh [build-dir] [invert|text] [OPTION]...
set -euo pipefail
build=${1:-build}
kind=${2:-invert}
shift $(( $# < 2 ? $# : 2 ))
stream=$(mktemp)
python3 - "$stream" "$kind" <<'PY'
import random, sys
random.seed(1)
out = bytearray(b"\r")
if sys.argv[2] == "text":
    while len(out) < 93184:
        n = random.randrange(1, 61)   # some lines wrap
        out += bytes(32 if i % 6 == 5 else random.randrange(97, 123) for i in range(n)) + b"\r\n"
    del out[93184:]
else:
    while len(out) + 7 <= 93184:
        out += b"\x1bRI" + bytes(random.randrange(128 if i % 2 == 0 else 64) for i in range(4))
open(sys.argv[1], "wb").write(out)
PY
best=
for i in 1 2 3 4 5; do
  start=$(date +%s%N)
  "$build/lumetta-render" --module PNL-G2 "$@" "$stream" --pbm /dev/null
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
rm -f "$stream"
echo "lumetta-render $*, 93,184 bytes ($kind) on PNL-G2: best of 5: ${best} ms"
