#!/usr/bin/env bash
# How often two termination signals sent together take the forced exit instead of the shutdown:
#
#   bash tools/signal-runs.sh [runs]                  (default 10 of each way)
#   WAYS="hangup" bash tools/signal-runs.sh [runs]    (some of the ways only)
#   PROGRAM=/other/build/program bash tools/signal-runs.sh    (another build's folder)
#
# Runs the demo as shipped, headless (offscreen video, OpenAL's null output), in a copy of the
# program's folder, and ends it three ways, each after the demo has run a few seconds:
#
#   twokill     two `kill -TERM` back to back from the shell
#   timeout     `timeout` in its default mode (SIGTERM to the program, then to its process group)
#   preserve    `timeout --preserve-status`, the same signals
#   hangup      the terminal the program runs in closed: it leads a session on a pseudo-terminal
#               of its own, whose other side is closed (the kernel sends SIGHUP)
#
# For each run it prints the exit status (timeout's own in its default mode) and the error log's
# last line; a forced exit ends that log with "Forced Exit On Signal.", a shutdown with "Shutting
# Down Engine.", and a program killed by the signal writes no log. Then the count of each way's
# runs that ended in the usual shutdown, and of its forced exits. Without PROGRAM it builds build-rel/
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
    hangup)
      status=$(python3 - "$run_seconds" 2>/dev/null <<'PYTHON'
import os, pty, sys, time
pid, terminal = pty.fork()
if pid == 0:
    os.execv("./ostrel", ["./ostrel", "W4"])
time.sleep(float(sys.argv[1]))
os.close(terminal)
_, status = os.waitpid(pid, 0)
code = os.waitstatus_to_exitcode(status)
print(128 - code if code < 0 else code)
PYTHON
)
      ;;
  esac
  printf '%d\t%s\n' "$status" "$(tail -n 1 errors.log 2>/dev/null)"
}

echo "load before: $(uptime)"
for way in ${WAYS:-twokill timeout preserve hangup}; do
  forced=0
  shutdown=0
  for ((i = 1; i <= runs; ++i)); do
    result=$(run "$way")
    printf '%-9s %2d  %s\n' "$way" "$i" "$result"
    case $result in
      *"Forced Exit On Signal."*) forced=$((forced + 1)) ;;
      *"Shutting Down Engine.") shutdown=$((shutdown + 1)) ;;
    esac
  done
  printf '%-9s usual shutdown: %d of %d, forced exits: %d\n' "$way" "$shutdown" "$runs" "$forced"
done | tee "$out/runs.txt"
echo "load after: $(uptime)"
