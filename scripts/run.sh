#!/usr/bin/env bash
# Sets up, builds and runs the simulator on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
bash scripts/build.sh build
mkdir -p out
build/lumetta-render --module PNL-G2 examples/demo.txt --pbm out/demo.pbm
echo "The display of PNL-G2 after examples/demo.txt is in out/demo.pbm"
