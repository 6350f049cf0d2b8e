#!/usr/bin/env bash
# How often two termination signals sent together take the forced exit instead of the shutdown:
#
#   bash tools/signal-runs.sh [runs]                  (default 10 of each way)
#   PROGRAM=/other/build/program bash tools/signal-runs.sh    (another build's folder)
#
# Runs the demo as shipped, headless (offscreen video, OpenAL's null output), in a copy of the
# program's folder, and ends it three ways, each after the demo has run a few seconds:
#
#   twokill     two `kill -TERM` back to back from the shell
#   timeout     `timeout` in its default mode (SIGTERM to the program, then to its process group)
#   preserve    `timeout --preserve-status`, the same signals
#
# For each run it prints the exit status (timeout's own in its default mode) and the error log's
# last line; a forced exit ends that log with "Forced Exit On Signal.", a shutdown with "Shutting
# Down Engine.". Then the count of forced exits of each way. Without PROGRAM it builds build-rel/
# (Release) first. Results stay in build-rel/signal-runs/.
set -euo pipefail

runs=${1:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-rel/signal-runs
if [ -z "${PROGRAM:-}" ]; then
  cmake -S "$root" -B "$root/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-rel" -j 4 --target ostrel program_content
  PROGRAM=$root/build-rel/program
fi
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
# Long enough for the Release program to be past its start-up and in its menu.
run_seconds=5

rm -rf "$out"
mkdir -p "$out"
cp -rL "$PROGRAM" "$out/program"
cd "$out/program"

# One run the given way; prints its status and the error log's last line.
run() {
  local status=0
  rm -f errors.log media.log
  case $1 in
    twokill)
      ./ostrel W4 2>/dev/null &
      local pid=$!
      sleep "$run_seconds"
      kill -TERM "$pid"; kill -TERM "$pid"
      wait "$pid" || status=$?
      ;;
    timeout) timeout "$run_seconds" ./ostrel W4 2>/dev/null || status=$? ;;
    preserve) timeout --preserve-status "$run_seconds" ./ostrel W4 2>/dev/null || status=$? ;;
  esac
  printf '%d\t%s\n' "$status" "$(tail -n 1 errors.log 2>/dev/null)"
}

echo "load before: $(uptime)"
for way in twokill timeout preserve; do
  forced=0
  for ((i = 1; i <= runs; ++i)); do
    result=$(run "$way")
    printf '%-9s %2d  %s\n' "$way" "$i" "$result"
    case $result in *"Forced Exit On Signal."*) forced=$((forced + 1)) ;; esac
  done
  printf '%-9s forced exits: %d of %d\n' "$way" "$forced" "$runs"
done | tee "$out/runs.txt"
echo "load after: $(uptime)"
