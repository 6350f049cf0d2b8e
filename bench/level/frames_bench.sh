#!/usr/bin/env bash
# 300 scripted game frames of the demo level at W2 (1024 x 768): the whole program against glretrace
# replaying, in benchmark mode, the GL calls of the same run (recorded once by apitrace's wrapper,
# which takes the program's libGL through the dynamic loader). Both sides are whole processes on
# the same X display; the rounds alternate their order, and the median and the minimum are quoted.
# usage: frames_bench.sh PROGRAM_FOLDER [ROUNDS]   (needs DISPLAY, e.g. Xvfb's, and apitrace)
set -euo pipefail

program="$(cd "${1:?usage: frames_bench.sh PROGRAM_FOLDER [ROUNDS]}" && pwd)"
rounds="${2:-5}"
: "${DISPLAY:?an X display is needed (Xvfb :N &, DISPLAY=:N)}"
command -v apitrace >/dev/null && command -v glretrace >/dev/null ||
  { echo "apitrace is missing: bash tools/install-packages.sh --bench" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -rL "$program" "$work/program"
rm -f "$work/program/"*.log
# The demo level, started at once; walk, strafe, walk back and jump, then end after frame 300.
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
		if (frames < 120) { PlayerWalk(90); }
		if ((frames > 100) and (frames < 200)) { PlayerStrafe(60); }
		if (frames > 200) { PlayerWalk(-60); }
		if ((frames = 150) or (frames = 250)) { Jump = true; }
		if (frames = 300) { ShutDown(); }
	}]
}
SCRIPT
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

run_program() { (cd "$work/program" && ./ostrel W2 >/dev/null 2>&1); }
run_replay() { glretrace --benchmark "$work/frames.trace" >/dev/null 2>&1; }
seconds() { local start end; start=$(date +%s.%N); "$@"; end=$(date +%s.%N); awk -v a="$start" -v b="$end" 'BEGIN {print b - a}'; }

apitrace trace --output "$work/frames.trace" sh -c "cd '$work/program' && exec ./ostrel W2" >/dev/null 2>&1
grep -q "Shutting Down Engine." "$work/program/errors.log" || { echo "the traced run did not end cleanly" >&2; exit 1; }
echo "trace: $(du -h "$work/frames.trace" | cut -f1), $(glretrace --benchmark "$work/frames.trace" 2>&1 | grep -o 'Rendered [0-9]* frames')"

ours=() peer=()
for ((round = 0; round < rounds; ++round)); do
  if ((round % 2)); then
    peer+=("$(seconds run_replay)"); ours+=("$(seconds run_program)")
  else
    ours+=("$(seconds run_program)"); peer+=("$(seconds run_replay)")
  fi
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
minimum() { printf '%s\n' "$@" | sort -g | head -1; }
om=$(median "${ours[@]}") on=$(minimum "${ours[@]}") pm=$(median "${peer[@]}") pn=$(minimum "${peer[@]}")
printf 'frames  ostrel median %.2f s min %.2f s | glretrace median %.2f s min %.2f s | ratio median %.2f min %.2f (%d rounds)\n' \
  "$om" "$on" "$pm" "$pn" "$(awk -v a="$om" -v b="$pm" 'BEGIN {print a / b}')" "$(awk -v a="$on" -v b="$pn" 'BEGIN {print a / b}')" "$rounds"
echo "load: $(uptime)"
