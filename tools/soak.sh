#!/usr/bin/env bash
# A long run of the demo level played by input, its resident memory sampled every 30 seconds:
#
#   bash tools/soak.sh [minutes]        (default 30)
#
# Builds the release program (build-rel/), starts a virtual screen (Xvfb) and a copy of the
# program folder in a 640 x 480 window with OpenAL's null output, and plays it with xdotool as a
# player would: "Start" in the menu, then round after round walk (W, A, S, D), turn (the mouse),
# fire (Space and the left button), switch weapons (1) and blast the crates (B, an explosion);
# every five minutes back to the menu (Esc) and "Start" again. Writes "seconds<TAB>rss_kib" lines
# to build-rel/soak/rss.tsv, ends the run with SIGTERM and checks that it shut down cleanly, wrote
# both logs and logged no failure while it ran. Prints the samples, the first and last, the peak
# and the growth after the first minute, and the error log's lines after start-up.
set -euo pipefail

minutes=${1:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-rel
out=$build/soak
sample_every=30
menu_every=300

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 4 --target ostrel program_content

rm -rf "$out"
mkdir -p "$out"
cp -r "$build/program" "$out/program"
cd "$out/program"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$out/display.txt" 2>"$out/xvfb.txt" &
pids+=($!)
for _ in $(seq 100); do [ -s "$out/display.txt" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$out/display.txt")

echo "load before: $(uptime)"
ALSOFT_DRIVERS=null ./ostrel W4 2>"$out/stderr.txt" &
pid=$!
pids+=("$pid")
window=$(timeout 120 xdotool search --sync --pid "$pid" | head -n 1)
xdotool windowfocus "$window"

alive() { kill -0 "$pid" 2>/dev/null; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
click() { xdotool mousemove --window "$window" "$1" "$2" mousedown 1; sleep 0.3; xdotool mouseup 1; }
turn() { for _ in 1 2 3 4 5; do xdotool mousemove_relative -- "$1" 0; sleep 0.1; done; }
# The pointer stays at the button's height from then on, so the game only ever turns.
start_game() { click 320 200; }

printf 'seconds\trss_kib\n' >"$out/rss.tsv"
( for ((seconds = 0; ; seconds += sample_every)); do
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || break
    [ -n "$rss" ] || break
    printf '%d\t%s\n' "$seconds" "$rss" >>"$out/rss.tsv"
    sleep "$sample_every"
  done ) &
pids+=($!)

sleep 5  # the demo level loads before the menu shows
start=$SECONDS
start_game
last_menu=$SECONDS
while alive && ((SECONDS - start < minutes * 60)); do
  if ((SECONDS - last_menu >= menu_every)); then
    hold Escape 0.3
    sleep 2
    start_game
    last_menu=$SECONDS
  fi
  hold w 3
  turn 40
  hold d 1
  xdotool key space; sleep 0.3; xdotool key space
  xdotool mousedown 1; sleep 0.5; xdotool mouseup 1
  hold 1 0.3
  hold b 0.3
  turn -40
  hold s 2
  hold a 1
done
echo "load after: $(uptime)"
alive || { echo "ostrel ended before the soak did (see $out/program/errors.log)" >&2; exit 1; }

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status" >&2; exit 1; }
[ "$(tail -n 1 errors.log)" = "Shutting Down Engine." ] || { echo "errors.log does not end with the shutdown" >&2; exit 1; }
[ -s media.log ] || { echo "media.log is missing" >&2; exit 1; }

cat "$out/rss.tsv"
awk -F '\t' 'NR == 2 { first = $2 } NR > 1 { if ($2 > peak) peak = $2; last = $2; if ($1 == 60) minute = $2 }
  END {
    printf "rss first %d KiB, after a minute %d KiB, last %d KiB, peak %d KiB, growth after the first minute %+d KiB\n",
           first, minute, last, peak, last - minute
  }' "$out/rss.tsv"
echo "errors.log after start-up:"
sed -n '/^-\{30\}$/,$p' errors.log
if sed -n '/^-\{30\}$/,$p' errors.log | grep -Ei 'error|could not|failed|not found|refused|forced|full'; then
  echo "errors.log tells of failures while the demo ran (above)" >&2
  exit 1
fi
