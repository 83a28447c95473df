#!/usr/bin/env bash
# The serial port under Xvfb with the real program: a host program opens the
# port's stable link like a serial device and writes; the module shows it.
# Two simulators of different names get different ports; a writer that
# closes and comes back is served again; the choice is kept in the settings.
# Usage: serial.sh LUMETTA WORKDIR
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
lumetta=$1 work=$2
enter_work "$work"
cp "$lumetta" ./lumetta
cp "$lumetta" ./lumetta2
printf '[Lumetta]\nmodule=6\ncolor=0\nxpos=40\nypos=30\n' > lumetta.ini
printf '[Lumetta]\nmodule=6\ncolor=0\nxpos=600\nypos=30\nserial=1\n' > lumetta2.ini
pids=()
cleanup() { kill "${pids[@]}" "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
start_xvfb

./lumetta --serial & pids+=($!)
./lumetta2 & pids+=($!)   # opens its port from the settings
for i in $(seq 1 50); do [ -e run/lumetta/lumetta.tty ] && [ -e run/lumetta/lumetta2.tty ] && break; sleep 0.1; done
[ -e run/lumetta/lumetta.tty ] || fail "lumetta --serial laid no link"
[ -e run/lumetta/lumetta2.tty ] || fail "lumetta2 with serial=1 laid no link"
one=$(readlink run/lumetta/lumetta.tty) two=$(readlink run/lumetta/lumetta2.tty)
[ "$one" != "$two" ] || fail "both simulators got the port $one"
[ -c "$one" ] || fail "$one is no character device"

# A host program sets its line and writes; only the first simulator shows it.
stty -F run/lumetta/lumetta.tty 9600 cs8 -parenb raw
wait_lit "-eq 0" "both displays start dark"
printf '\033DS\033TC\000' > run/lumetta/lumetta.tty
wait_lit "-eq $((256 * 128))" "bytes written to the port are not shown"
# It closes and comes back: the port still works.
printf '\033DL\033RS\000\000\077\077' > run/lumetta/lumetta.tty
wait_lit "-eq $((128 * 128))" "a writer that came back is not served"
printf '\033DL' > run/lumetta/lumetta2.tty
printf '\033RS\000\000\177\077' > run/lumetta/lumetta2.tty
wait_lit "-eq $((128 * 128 + 256 * 128))" "the second simulator's port does not reach it"

kill -TERM "${pids[0]}"
wait "${pids[0]}" || fail "lumetta did not end cleanly"
grep -q '^serial=1' lumetta.ini || fail "the open port is not kept in the settings"
[ ! -e run/lumetta/lumetta.tty ] || fail "the link outlives its simulator"
echo "serial: ok"
