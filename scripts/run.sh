#!/usr/bin/env bash
# Sets up, builds and starts the simulator. Without a display it renders the
# bundled example with lumetta-render instead and says where the pictures went.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
bash scripts/build.sh build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/lumetta "$@"
fi
mkdir -p out
build/lumetta-render --module PNL-G2 --source examples/areas.src --pbm out/demo.pbm --png out/demo.png
echo "No display to open the window on. The example examples/areas.src on PNL-G2 is in"
echo "out/demo.png (the window image) and out/demo.pbm (display memory); examples/README.md"
echo "shows the others."
