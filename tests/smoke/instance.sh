#!/usr/bin/env bash
# Two programs at once under Xvfb: a second start hands its file to the first
# and ends; lumetta-send streams bytes and asks the size; a copy under another
# name runs on its own; a socket left by a killed instance does not stop the
# next start. What the first instance shows is read off a screenshot: the
# number of pixels in the module colour.
# Usage: instance.sh LUMETTA LUMETTA-SEND LUMETTA-RENDER WORKDIR
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
lumetta=$1 send=$2 render=$3 work=$4
enter_work "$work"
# Private copies with their own settings.
cp "$lumetta" ./lumetta
cp "$lumetta" ./lumetta2
printf '[Lumetta]\nmodule=6\ncolor=0\nxpos=40\nypos=30\n' > lumetta.ini
cp lumetta.ini lumetta2.ini
printf '\r\033DS\033TC\000' > all-lit.txt
printf '\r\033DL\033TC\000' > dark.txt

pids=()
cleanup() { kill "${pids[@]}" "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
start_xvfb

./lumetta dark.txt & pids+=($!)
for i in $(seq 1 50); do [ -S run/lumetta.lumetta ] && break; sleep 0.1; done
[ -S run/lumetta.lumetta ] || fail "the first instance does not listen"
wait_lit "-eq 0" "the first instance shows its own file"

# A second start hands its file over and ends at once.
start=$(date +%s%N)
timeout 5 ./lumetta all-lit.txt || fail "the second start did not end with 0"
[ $(( ($(date +%s%N) - start) / 1000000 )) -lt 1000 ] || fail "the second start took a second or more"
wait_lit "-eq $((256 * 128))" "the first instance shows the handed-over file"
# Without a file it only brings the first to the front.
timeout 5 ./lumetta || fail "a second start without a file did not end with 0"
sleep 0.3
[ "$(lit)" -eq $((256 * 128)) ] || fail "a second start without a file changed the display"

# lumetta-send: raw bytes, the size query, and a stream through standard input
# that ends as lumetta-render shows the same bytes.
"$send" --bytes '0d 1b 44 4c' || fail "lumetta-send --bytes"
wait_lit "-eq 0" "raw bytes clear the display"
printf 'ESC "RS" x1=0 y1=0 x2=127 y2=63   # light everything\n' > lit.src
"$send" --source lit.src || fail "lumetta-send --source"
wait_lit "-eq $((256 * 128))" "a command source lights the display"
"$send" --bytes '1b 44 4c' || fail "lumetta-send --bytes"
wait_lit "-eq 0" "raw bytes clear the display again"
[ "$("$send" --query-size)" = "$((128 * 65536 + 64))" ] || fail "size query of PNL-G2"
awk 'BEGIN { srand(3); printf "\r"; for (i = 0; i < 150000; i++)
       printf "\033RI%c%c%c%c", int(rand()*128), int(rand()*64), int(rand()*128), int(rand()*64) }' > inverts.bin
"$send" --stdin < inverts.bin || fail "lumetta-send --stdin"
"$render" --module PNL-G2 --bytes '0d 1b 54 43 00 1b 44 4c' inverts.bin --png expected.png
expected=$(lit_png expected.png)
wait_lit "-eq $expected" "a streamed megabyte ends as lumetta-render shows it"
set +e; "$send" --name nosuch --query-size 2>/dev/null; rc=$?; set -e
[ $rc -eq 1 ] || fail "lumetta-send without a simulator: exit $rc, not 1"
set +e; "$send" --bytes zz 2>/dev/null; rc=$?; set -e
[ $rc -eq 2 ] || fail "lumetta-send with bad hex: exit $rc, not 2"

# A copy under another name is a first instance of its own.
./lumetta2 & pids+=($!)
for i in $(seq 1 50); do [ -S run/lumetta2.lumetta ] && break; sleep 0.1; done
[ -S run/lumetta2.lumetta ] || fail "the copy lumetta2 does not listen on its own socket"
kill -0 "${pids[-1]}" || fail "the copy lumetta2 ended"

# A killed instance leaves its socket file; the next start takes it over.
kill -9 "${pids[0]}"
wait "${pids[0]}" 2>/dev/null || true
[ -S run/lumetta.lumetta ] || fail "expected the killed instance's socket file"
./lumetta & pids+=($!)
sleep 1
kill -0 "${pids[-1]}" || fail "a stale socket stopped the start"
[ "$("$send" --query-size)" = "$((128 * 65536 + 64))" ] || fail "the new first instance does not answer"
echo "ok"
