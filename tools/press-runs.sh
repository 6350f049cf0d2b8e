#!/usr/bin/env bash
# Whether the reads of one frame agree about quick taps and clicks, in the real program on a
# virtual screen:
#
#   bash tools/press-runs.sh                                   (builds build-rel/ first)
#   PROGRAM=/other/build/program bash tools/press-runs.sh      (another build's folder)
#
# A game script reads the keyboard ("FillDIKeyBuffer") every frame and then asks again in the same
# frame: "FireKeyDown" against "GetDIKey", and "IsKeyDown" after a "KeyIsDown" scan. xdotool taps
# Space ten times and clicks the left button five times, each at once released, a few frames apart.
# Printed: the frames "FireKeyDown" saw a tap, of those the frames "GetDIKey" saw it too, and the
# frames "IsKeyDown" saw the taps (Space) and the clicks (the left button) after the scan.
set -euo pipefail

source "$(dirname "$0")/screen-runs.sh"

work=$(mktemp -d)
cp -rL "$PROGRAM"/. "$work"/
cat > "$work/scripts/menu.s" <<'SCRIPT'
menu {
	INIT [() { NewOrder("MAIN"); }]
	MAIN [() { }]
}
SCRIPT
cat > "$work/scripts/gamescript.s" <<'SCRIPT'
game {
	frames [0]
	fireFrames [0]
	dikFrames [0]
	tapFrames [0]
	clickFrames [0]
	INIT [() { StartGame(); NewOrder("MAIN"); }]
	MAIN [()
	{
		frames = frames + 1;
		FillDIKeyBuffer();
		fire = FireKeyDown();
		if (fire) { fireFrames = fireFrames + 1; }
		if (fire and (GetDIKey() = 118)) { dikFrames = dikFrames + 1; }
		scan = KeyIsDown();
		if (IsKeyDown(46)) { tapFrames = tapFrames + 1; }
		if (IsKeyDown(72)) { clickFrames = clickFrames + 1; }
		FileWrite("presses.txt", toInt(frames) # " " # toInt(fireFrames) # " " # toInt(dikFrames) # " " # toInt(tapFrames) # " " # toInt(clickFrames), false);
	}]
}
SCRIPT

start_screen 800x600x24
xdotool mousemove 400 300  # over the window, which then takes the keys
(cd "$work" && exec ./ostrel W4 >/dev/null 2>&1) &
program=$!

frames() { cut -d' ' -f1 "$work/presses.txt" 2>/dev/null || echo 0; }
# Until the program has run n more frames (a minute at most).
wait_frames() {
  local from
  from=$(frames)
  for _ in $(seq 3000); do [ "$(frames)" -ge $((from + $1)) ] && return; sleep 0.02; done
}
wait_frames 3
for _ in $(seq 10); do xdotool key --delay 0 space; wait_frames 4; done
for _ in $(seq 5); do xdotool click 1; wait_frames 4; done
wait_frames 3
read -r frames fire dik taps clicks < "$work/presses.txt"
stop "$program"
program=
echo "frames $frames: FireKeyDown saw $fire taps of 10, GetDIKey agreed in $dik;" \
     "IsKeyDown after a KeyIsDown scan saw $taps taps of 10 and $clicks clicks of 5"
