#!/usr/bin/env bash
# The demo level's frame rate: the program walks, strafes and walks back through the level (the
# frames of frames_bench.sh), its menu script in the order "Start" gives it, and counts the frames
# per second of its own clock ("Timer") from frame 60 to frame 360, after the level has loaded
# and settled. Each round is one whole run of
# the program; the median and the minimum of the rounds are quoted, with the machine's load.
# usage: fps.sh PROGRAM_FOLDER [ROUNDS] [MODE]   (MODE W1..W4, default W3: 800 x 600)
# Without DISPLAY the program runs on a virtual screen (xvfb-run).
set -euo pipefail

program="$(cd "${1:?usage: fps.sh PROGRAM_FOLDER [ROUNDS] [MODE]}" && pwd)"
rounds="${2:-3}"
mode="${3:-W3}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -rL "$program" "$work/program"
rm -f "$work/program/"*.log
cat > "$work/program/scripts/gamescript.s" <<'SCRIPT'
gamescript
{
	frames [0]
	INIT [()
	{
		LoadWorldFile("demo_level.txt");
		WaterHeight(20);
		StartGame();
		NewOrder("MAIN");
	}]
	MAIN [()
	{
		frames = frames + 1;
		if (frames = 2) { MENU.NewOrder("GAME"); }
		if (frames < 180) { PlayerWalk(90); }
		if ((frames > 150) and (frames < 270)) { PlayerStrafe(60); }
		if (frames > 270) { PlayerWalk(-60); }
		if (frames = 60) { ResetTimer = 0; }
		if (frames = 360)
		{
			FileWrite("fps.txt", "" # (300.0 / Timer), false);
			ShutDown();
		}
	}]
}
SCRIPT
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

run() {
  rm -f "$work/program/fps.txt"
  if [ -n "${DISPLAY:-}" ]; then
    (cd "$work/program" && ./ostrel "$mode" >/dev/null 2>&1)
  else
    (cd "$work/program" && xvfb-run -a -s "-screen 0 1600x1000x24" ./ostrel "$mode" >/dev/null 2>&1)
  fi
  cat "$work/program/fps.txt"
}

figures=()
for ((round = 0; round < rounds; ++round)); do figures+=("$(run)"); done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
minimum() { printf '%s\n' "$@" | sort -g | head -1; }
printf 'fps at %s: median %.1f min %.1f (%d rounds: %s)\n' "$mode" "$(median "${figures[@]}")" \
  "$(minimum "${figures[@]}")" "$rounds" "${figures[*]}"
echo "load: $(uptime)"
