#!/usr/bin/env bash
# What the window shows between the demo's menu and its game, in the real program on a virtual
# screen of the window's size (640 x 480):
#
#   bash tools/start-picture-runs.sh [runs]                       (builds build-rel/ first)
#   PROGRAM=/other/build/program bash tools/start-picture-runs.sh  (another build's folder)
#   WAY=back bash tools/start-picture-runs.sh [runs]              (the way back: Escape)
#
# Each run waits for the menu, clicks "Start" and reads the screen 60 times a second (ffmpeg's
# screen grab) until the game has shown for a second; with WAY=back it then presses Escape and
# reads on until the menu has shown for a second. A reading is the menu (its white title on black),
# the game (the level, no title), a stray picture (the title over anything else in the top left
# corner, which the menu leaves black), the help lines alone (the game's white help lines on a
# cleared screen) or blank. Printed per run: the readings of each kind from the click, or from
# Escape.
set -euo pipefail

runs=${1:-3}
way=${WAY:-start}
case $way in start | back) ;; *) echo "WAY is start or back, not $way" >&2; exit 2 ;; esac
source "$(dirname "$0")/screen-runs.sh"

work=$(mktemp -d)
cp -rL "$PROGRAM"/. "$work/program"
cat > "$work/readings.py" <<'PYTHON'
import subprocess, sys, time

WIDTH, HEIGHT = 640, 480

def kind(pixels):
    def at(x, y):
        i = (y * WIDTH + x) * 3
        return pixels[i], pixels[i + 1], pixels[i + 2]
    # The menu's title, white, spans rows 50 to 90 around the middle, and the menu leaves the top
    # left corner black. The game draws the level there and shows no title.
    title = sum(at(x, y) == (255, 255, 255) for y in range(50, 90, 2) for x in range(200, 440, 2))
    corner = sum(max(at(x, y)) > 24 for y in range(0, 20, 2) for x in range(0, 40, 2))
    lit = sum(max(at(x, y)) > 24 for y in range(0, HEIGHT, 8) for x in range(0, WIDTH, 8))
    # The game's two help lines, white, in rows 10 to 50 from the left edge.
    help_lines = sum(at(x, y) == (255, 255, 255) for y in range(10, 50) for x in range(12, 400, 2))
    if title > 30:
        return "stray" if corner > 100 else "menu"
    if lit > 1000:
        return "game"
    return "help" if help_lines > 30 else "blank"

def frames(rate):
    grab = subprocess.Popen(["ffmpeg", "-loglevel", "error", "-f", "x11grab", "-framerate", str(rate),
                             "-video_size", f"{WIDTH}x{HEIGHT}", "-i", sys.argv[2], "-f", "rawvideo",
                             "-pix_fmt", "rgb24", "-"], stdout=subprocess.PIPE)
    try:
        while True:
            pixels = grab.stdout.read(WIDTH * HEIGHT * 3)
            if len(pixels) < WIDTH * HEIGHT * 3:
                return
            yield time.time(), kind(pixels)
    finally:
        grab.kill()
        grab.wait()

if sys.argv[1] == "menu":
    end = time.time() + 120
    for _, seen in frames(5):
        if seen == "menu" or time.time() > end:
            sys.exit(0 if seen == "menu" else 1)
# Half a second of the menu, the click, then until the game has shown for a second; the way back
# then presses Escape and reads until the menu has shown for a second. The readings of the way.
back = sys.argv[1] == "back"
counts = {"menu": 0, "stray": 0, "game": 0, "help": 0, "blank": 0}
start = time.time()
pressed = None
escaped = False
since = None
for now, seen in frames(60):
    if pressed is None:
        if now - start > 0.5:
            subprocess.run(["xdotool", "click", "1"], check=True)
            pressed = time.time()
        continue
    target = "menu" if escaped else "game"
    since = (since or now) if seen == target else None
    if back and not escaped:
        if since is not None and now - since > 1.0:
            subprocess.run(["xdotool", "key", "Escape"], check=True)
            pressed = time.time()
            escaped = True
            since = None
        elif now - pressed > 60:
            break
        continue
    counts[seen] += 1
    if (since is not None and now - since > 1.0) or now - pressed > 60:
        break
print(", ".join(f"{kind} {count}" for kind, count in counts.items()))
PYTHON

for run in $(seq "$runs"); do
  start_screen 640x480x24
  (cd "$work/program" && exec ./ostrel W4) >/dev/null 2>&1 &
  program=$!
  python3 "$work/readings.py" menu "$DISPLAY"
  # Over "Start"; the click comes after half a second of readings of the menu shown hovered.
  xdotool mousemove 320 200
  printf 'run %s, readings: ' "$run"
  python3 "$work/readings.py" "$way" "$DISPLAY"
  stop "$program"
  program=
  end_virtual_screen
done
