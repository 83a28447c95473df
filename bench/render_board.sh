#!/usr/bin/env bash
# The cost of driving the virtual board from lumetta-render: the 93,184-byte
# stream of random area inverts on PNL-G2 with --board virtual against the
# same run without a board, measured one after the other. The floor: at most
# 5 times the time without a board. Usage: bench/render_board.sh [build-dir]
set -euo pipefail
here=$(dirname "$0")
build=${1:-build}
# Processor time, which a busy machine disturbs less than the wall clock.
plain=$(bash "$here/render_stream.sh" "$build" invert | sed 's/.*processor //; s/ ms//')
board=$(bash "$here/render_stream.sh" "$build" invert --board virtual | sed 's/.*processor //; s/ ms//')
echo "processor time without a board: ${plain} ms; with --board virtual: ${board} ms;" \
  "ratio $(python3 -c "print(f'{$board / max($plain, 1):.2f}')") (floor: at most 5.00)"
