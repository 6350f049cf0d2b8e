#!/usr/bin/env bash
# How the program ends when it is signalled, hung up or loses its output, counted over runs:
#
#   bash tools/signal-runs.sh [runs]                  (default 10 of each way)
#   WAYS="hangup" bash tools/signal-runs.sh [runs]    (some of the ways only)
#   PROGRAM=/other/build/program bash tools/signal-runs.sh    (another build's folder)
#
# Runs the demo headless (offscreen video, OpenAL's null output), in a copy of the program's
# folder, and ends it these ways, each after the demo has run a few seconds:
#
#   twokill     two `kill -TERM` back to back from the shell
#   timeout     `timeout` in its default mode (SIGTERM to the program, then to its process group)
#   preserve    `timeout --preserve-status`, the same signals
#   hangup      the terminal the program runs in closed: it leads a session on a pseudo-terminal
#               of its own, whose other side is closed (the kernel sends SIGHUP)
#   shell       an interactive shell on a pseudo-terminal runs the program as its foreground job,
#               and the terminal is closed: the shell passes the hang-up on and exits, and the
#               kernel hangs the job up again
#   shelltrap   the same with an EXIT trap in the shell that takes 300 ms: the two hang-ups apart
#   shellhold   the same while a game script that never returns holds the loop (the terminal is
#               closed once it runs)
#   nohup       started by `nohup`, then sent SIGHUP: it should run on, and is ended by SIGTERM
#               once it has run on 5 s
#   twohangups  a game script that never returns holds the loop; SIGHUP, then SIGHUP 300 ms later
#   closedpipe  a game script traces 10 lines a frame to the output, a pipe whose reader ends after
#               the first line; SIGTERM once two frames ran after that (or the program ended)
#
# The program is started as a background job with the signals it is sent not ignored (a script
# starts a background job with SIGINT ignored, and the program keeps a signal it was started with
# ignored: hence SIGTERM, never SIGINT, for the jobs here).
#
# For each run it prints the exit status (timeout's own in its default mode; 128 + n for a program
# ended by signal n; -1 when the shell took it, its game having ended first), for nohup whether
# the program ran on after the hang-up, and the error log's last line: a forced exit ends that log
# with "Forced Exit On Signal.", a shutdown with "Shutting Down Engine.", and a program killed by
# a signal writes no log. Then each way's count of runs that ended in the usual shutdown, of its
# forced exits and of the runs killed without a log. Without PROGRAM it builds build-rel/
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
cp -rL "$PROGRAM" "$out/demo"
# The same program with a game script of its own, started at once.
with_game() {
  cp -rL "$PROGRAM" "$out/$1"
  printf '%s\n' "$2" >"$out/$1/scripts/gamescript.s"
}
with_game spinning 'game {
    INIT [() { StartGame(); NewOrder("SPIN"); }]
    SPIN [() { FileWrite("spinning.txt", "yes", false); x = 0; while (x = 0) { y = 1; } }]
}'
with_game tracing 'game {
    INIT [() { StartGame(); NewOrder("TRACE"); }]
    TRACE [() { for i = 0 to 10 { trace("tracing"); } FileWrite("traced.txt", "yes", false); }]
}'

# Waits up to a minute for the file; false when the program (pid) ended first.
wait_for_file() {
  for _ in $(seq 600); do
    [ -e "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# True when the process ends within the seconds given.
ends_within() {
  for _ in $(seq $(($2 * 10))); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# The interactive shell on a pseudo-terminal of its own; $1 is a line the shell runs first, $2 a
# file the game makes before its terminal is closed (none: the terminal is closed after the run's
# seconds). The game is the shell's foreground job and records its process id; this script takes
# it as its child once the shell has gone (a subreaper), for its status.
shell_hangup() {
  python3 - "$run_seconds" "$1" "${2:-}" <<'PYTHON'
import ctypes, os, pty, select, sys, time
ctypes.CDLL(None).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
pid, terminal = pty.fork()
if pid == 0:
    os.execv("/bin/bash", ["bash", "--norc", "--noprofile", "-i"])
line = sys.argv[2] + "; sh -c 'echo $$ > game.pid; exec ./ostrel W4 2>/dev/null'\n"
os.write(terminal, line.encode())
# What the shell and the game write is read and dropped, so that neither waits on a full terminal.
def read_until(done):
    while not done():
        if select.select([terminal], [], [], 0.1)[0]:
            os.read(terminal, 65536)
start = time.monotonic()
read_until(lambda: os.path.exists("game.pid") or time.monotonic() > start + 60)
start = time.monotonic()
if sys.argv[3]:
    read_until(lambda: os.path.exists(sys.argv[3]) or time.monotonic() > start + 60)
else:
    read_until(lambda: time.monotonic() > start + float(sys.argv[1]))
game = int(open("game.pid").read())
os.close(terminal)
status = -1  # the shell took the game's status, when the game ended before the shell
try:
    while True:
        child, wait_status = os.wait()
        if child == game:
            code = os.waitstatus_to_exitcode(wait_status)
            status = 128 - code if code < 0 else code
except ChildProcessError:
    pass
print(status)
PYTHON
}

# One run the given way; prints its status and the error log's last line.
run() {
  local status=0 note=""
  rm -f errors.log media.log game.pid spinning.txt traced.txt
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
    shell) status=$(shell_hangup true 2>/dev/null) ;;
    shelltrap) status=$(shell_hangup "trap 'sleep 0.3' EXIT" 2>/dev/null) ;;
    shellhold) status=$(shell_hangup "trap 'sleep 0.3' EXIT" spinning.txt 2>/dev/null) ;;
    nohup)
      nohup ./ostrel W4 >/dev/null 2>&1 &
      local pid=$!
      sleep "$run_seconds"
      kill -HUP "$pid"
      if ends_within "$pid" 5; then
        note="ended on SIGHUP"
      else
        note="ran on"
        kill -TERM "$pid"
      fi
      wait "$pid" || status=$?
      ;;
    twohangups)
      ./ostrel W4 2>/dev/null &
      local pid=$!
      if wait_for_file spinning.txt "$pid"; then
        kill -HUP "$pid"; sleep 0.3; kill -HUP "$pid"
      fi
      wait "$pid" || status=$?
      ;;
    closedpipe)
      rm -f output.fifo
      mkfifo output.fifo
      ./ostrel W4 2>/dev/null >output.fifo &
      local pid=$!
      head -n 1 output.fifo >/dev/null
      rm -f traced.txt
      wait_for_file traced.txt "$pid" && rm -f traced.txt && wait_for_file traced.txt "$pid" || true
      kill -TERM "$pid" 2>/dev/null || true
      wait "$pid" || status=$?
      ;;
  esac
  printf '%d\t%s\t%s\n' "$status" "$note" "$(tail -n 1 errors.log 2>/dev/null)"
}

echo "load before: $(uptime)"
all_ways="twokill timeout preserve hangup shell shelltrap shellhold nohup twohangups closedpipe"
for way in ${WAYS:-$all_ways}; do
  case $way in
    twohangups | shellhold) cd "$out/spinning" ;;
    closedpipe) cd "$out/tracing" ;;
    *) cd "$out/demo" ;;
  esac
  forced=0
  shutdown=0
  killed=0
  ranon=0
  for ((i = 1; i <= runs; ++i)); do
    result=$(run "$way")
    printf '%-10s %2d  %s\n' "$way" "$i" "$result"
    case $result in
      *"Forced Exit On Signal.") forced=$((forced + 1)) ;;
      *"Shutting Down Engine.") shutdown=$((shutdown + 1)) ;;
      *) killed=$((killed + 1)) ;;
    esac
    case $result in *"ran on"*) ranon=$((ranon + 1)) ;; esac
  done
  printf '%-10s usual shutdown: %d of %d, forced exits: %d, killed without a log: %d' \
    "$way" "$shutdown" "$runs" "$forced" "$killed"
  [ "$way" = nohup ] && printf ', ran on after SIGHUP: %d' "$ranon"
  printf '\n'
done | tee "$out/runs.txt"
echo "load after: $(uptime)"
