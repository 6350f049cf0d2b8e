#!/usr/bin/env bash
# Starts the demo from a built program folder: bash tools/start-demo.sh FOLDER [W1..W4 | F1..F4]
# (tools/demo.sh builds build-demo/program and starts it so). With a display the game takes the
# script's place. Without one it runs in a window on a virtual screen (Xvfb) that the script
# starts before the game and ends after it; the script's exit status is then the game's.
set -euo pipefail

folder=$1
mode=${2:-W3}
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$folder/ostrel" "$mode"
fi

source "$(dirname "$0")/virtual-screen.sh"

# The screen and the game each run in a process group of their own, so Ctrl+C, a closed terminal
# (SIGHUP) and SIGTERM reach this script alone, and each once. Until the game runs they stop the
# start; from then on they go on to the game, which shuts down as usual. The game is then the
# last job started ($!), from the moment it is.
on_signal() {
  if [ -n "$xvfb" ] && [ "$!" != "$xvfb" ]; then
    kill -s "$1" "$!" 2>/dev/null || true
  else
    exit $((128 + $2))
  fi
}
trap 'on_signal INT 2' INT
trap 'on_signal TERM 15' TERM
trap 'on_signal HUP 1' HUP
# However the script ends, the screen goes with it, a second Ctrl+C notwithstanding. (A signal in
# the moment between the screen's start and its pid being kept leaves that pid in $! alone.)
trap 'trap "" INT TERM HUP; xvfb=${xvfb:-${!:-}}; end_virtual_screen' EXIT

echo "No display found: running the demo on a virtual screen (Ctrl+C ends it)."
if ! start_virtual_screen 1600x1000x24; then
  echo "The virtual screen (Xvfb) did not start: the demo cannot run." >&2
  exit 1
fi
set -m
DISPLAY=$screen "$folder/ostrel" "$mode" &
game=$!
set +m
# A signal handed on ends the wait early, with no pid of an ended job; the game's own end names
# its pid.
while :; do
  status=0
  wait -n -p ended "$game" || status=$?
  if [ -n "${ended:-}" ] || [ "$status" -le 128 ]; then break; fi
done
exit "$status"
