#!/usr/bin/env bash
# Builds the engine and starts the demo game: bash tools/demo.sh [W1..W4 | F1..F4]
# Without a display the demo runs in a window on a virtual screen (Xvfb).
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
# The screen runs in a process group of its own, out of reach of Ctrl+C and of a closed terminal:
# those reach the game alone, which shuts down as usual and writes its logs, and this script then
# ends the screen. (A screen ended together with the game cut its shutdown short.)
screen_number=$(mktemp)
set -m
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$screen_number" >/dev/null 2>&1 &
xvfb=$!
set +m
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$screen_number"' EXIT
trap : INT TERM HUP
# Xvfb writes its display number and a line break once it takes connections.
for _ in $(seq 600); do
  [ "$(wc -l < "$screen_number")" -ge 1 ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "The virtual screen did not start." >&2; exit 1; }
  sleep 0.1
done
status=0
DISPLAY=":$(head -n 1 "$screen_number")" build-demo/program/ostrel "$mode" || status=$?
exit "$status"
