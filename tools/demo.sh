#!/usr/bin/env bash
# Builds the engine and starts the demo game: bash tools/demo.sh [W1..W4 | F1..F4]
# Without a display the demo runs in a window on a virtual screen (Xvfb): tools/start-demo.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-packages.sh
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=OFF
cmake --build build-demo
exec bash tools/start-demo.sh build-demo/program "${1:-W3}"
