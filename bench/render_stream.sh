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
# Wall-clock and processor time of each run (the processor time varies less
# on a busy machine); the best of five of each.
python3 - "$build/lumetta-render" "$stream" "$kind" "$@" <<'PY'
import resource, subprocess, sys, time
render, stream, kind, extra = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
wall, cpu = [], []
for _ in range(5):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run([render, "--module", "PNL-G2", *extra, stream, "--pbm", "/dev/null"], check=True)
    wall.append((time.perf_counter() - start) * 1000)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu.append((after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime) * 1000)
print(f"lumetta-render{''.join(' ' + a for a in extra)}, 93,184 bytes ({kind}) on PNL-G2: best of 5: "
      f"{min(wall):.1f} ms, processor {min(cpu):.1f} ms")
PY
rm -f "$stream"
