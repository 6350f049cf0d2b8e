# Sourced by the tools that run the program on an X server of their own (start-demo.sh,
# screen-runs.sh): start_virtual_screen starts one, end_virtual_screen ends it.

xvfb=         # the server's pid, from its start until it is ended
screen=       # its display (":N"), once it takes connections
screen_pipe=  # where it tells that display, until the pipe is open

# Starts Xvfb with a screen of the given size (WIDTHxHEIGHTxDEPTH) on a display it finds free
# (never one another server has), in a process group of its own, out of reach of Ctrl+C and of a
# closed terminal. Returns once it takes connections; fails when it ends before, or has not come
# up within a minute.
start_virtual_screen() {
  local ready number=
  screen_pipe=$(mktemp -u)
  mkfifo -m 600 "$screen_pipe"
  set -m
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$screen_pipe" </dev/null >/dev/null 2>&1 &
  xvfb=$!
  set +m
  # Opens once Xvfb has its end open; reads the display number and a line break, written when
  # it takes connections, or nothing when it ends first.
  exec {ready}<"$screen_pipe"
  rm -f "$screen_pipe"
  screen_pipe=
  read -t 60 -r number <&"$ready" || true
  exec {ready}<&-
  [[ $number =~ ^[0-9]+$ ]] || return 1
  screen=:$number
}

# Ends the server and reaps it; its exit status is nobody's.
end_virtual_screen() {
  [ -z "$screen_pipe" ] || rm -f "$screen_pipe"
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  xvfb=
  screen=
  screen_pipe=
}
