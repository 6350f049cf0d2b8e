# Sourced by the tools that run the real program on a virtual screen (press-runs.sh,
# start-picture-runs.sh): the program's folder to run, and an end that leaves nothing running.

source "$(dirname "$0")/virtual-screen.sh"

# PROGRAM is the folder of the build to run; without it, build-rel/ (Release) is built first.
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${PROGRAM:-}" ]; then
  cmake -S "$root" -B "$root/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-rel" -j 4 --target ostrel program_content
  PROGRAM=$root/build-rel/program
fi

# Ends and reaps a process the script started: asked first, then killed if it has not ended
# within ten seconds.
stop() {
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# The script keeps what it started in these; whichever way it ends (a failed step under set -e,
# Ctrl-C, a signal), nothing is left running and the work folder goes.
work=
program=
cleanup() {
  [ -z "$program" ] || stop "$program"
  end_virtual_screen
  [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Starts an X server of the given size on a display of its own and exports that display for the
# programs started next.
start_screen() {
  start_virtual_screen "$1" || { echo "The virtual screen (Xvfb) did not start." >&2; exit 1; }
  export DISPLAY=$screen SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null
}
