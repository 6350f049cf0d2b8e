#!/usr/bin/env bash
# Builds the engine and starts the demo game: bash tools/demo.sh [W1..W4 | F1..F4]
# Without a display the demo runs in a window on a virtual screen (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-packages.sh
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=OFF
cmake --build build-demo

mode="${1:-W3}"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build-demo/program/ostrel "$mode"
fi
echo "No display found: running the demo on a virtual screen (Ctrl+C ends it)."
exec xvfb-run -a -s "-screen 0 1600x1000x24" build-demo/program/ostrel "$mode"
