#!/usr/bin/env bash
# The game frame in steady state: the demo level at W2 (1024 x 768) with a scripted walk, strafe,
# walk back and jumps, run once until frame 150 and once until frame 450. Ours is the whole
# program; the peer is glretrace replaying, in benchmark mode, the GL calls of the same two runs
# (each recorded once by apitrace's wrapper, which takes the program's libGL through the dynamic
# loader): ours runs the whole game frame (script, player, physics, sound, drawing), the peer only
# its GL calls. A side's steady frame time is its long run's seconds minus its short run's, over the 300
# frames between: start-up, the level's load and shutdown are in both runs and cancel out. Both
# sides are whole processes on the same X display, pinned to the same cores when CPUS is given;
# each round runs the four processes, the sides' order alternating and the long and short runs'
# order alternating, and the per-round figures, by the wall clock and in CPU time of all threads
# (steadier on a busy machine), are quoted as median and minimum with their ratios.
# usage: frames_bench.sh PROGRAM_FOLDER [ROUNDS] [CPUS]   (needs DISPLAY, e.g. Xvfb's, and apitrace)
set -euo pipefail

program="$(cd "${1:?usage: frames_bench.sh PROGRAM_FOLDER [ROUNDS] [CPUS]}" && pwd)"
rounds="${2:-5}"
cpus="${3:-}"
short=150 long=450
: "${DISPLAY:?an X display is needed (Xvfb :N &, DISPLAY=:N)}"
command -v apitrace >/dev/null && command -v glretrace >/dev/null ||
  { echo "apitrace is missing: bash tools/install-packages.sh --bench" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")

# A program folder whose game script starts the demo level at once and ends after frame $2.
make_program() {
  cp -rL "$program" "$work/$1"
  rm -f "$work/$1/"*.log
  cat > "$work/$1/scripts/gamescript.s" <<SCRIPT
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
		if ((frames = 150) or (frames = 250) or (frames = 350)) { Jump = true; }
		if (frames = $2) { ShutDown(); }
	}]
}
SCRIPT
  apitrace trace --output "$work/$1.trace" sh -c "cd '$work/$1' && exec ./ostrel W2" >/dev/null 2>&1
  grep -q "Shutting Down Engine." "$work/$1/errors.log" ||
    { echo "the traced run to frame $2 did not end cleanly" >&2; exit 1; }
  echo "trace to frame $2: $(du -h "$work/$1.trace" | cut -f1), $(glretrace --benchmark "$work/$1.trace" 2>&1 | grep -o 'Rendered [0-9]* frames')"
}
make_program short "$short"
make_program long "$long"

# Seconds of the command, by the wall clock and in CPU time (user and system, all threads).
seconds() { local TIMEFORMAT='%3R %3U %3S'; { time "$@"; } 2>&1 | awk '{print $1, $2 + $3}'; }
run_program() { (cd "$work/$1" && "${pin[@]}" ./ostrel W2 >/dev/null 2>&1); }
run_replay() { "${pin[@]}" glretrace --benchmark "$work/$1.trace" >/dev/null 2>&1; }
# Milliseconds a frame between the short run's end and the long run's: long and short seconds.
per_frame() { awk -v l="$1" -v s="$2" -v n=$((long - short)) 'BEGIN {print (l - s) / n * 1000}'; }
read_took() { read -r "took[$1$2]" "cpu[$1$2]" <<< "$3"; }

ours=() peer=() ours_cpu=() peer_cpu=() ours_long=() peer_long=()
for ((round = 0; round < rounds; ++round)); do
  order=(long short)
  ((round / 2 % 2)) && order=(short long)
  sides=(ours peer)
  ((round % 2)) && sides=(peer ours)
  declare -A took=() cpu=()
  for side in "${sides[@]}"; do
    for run in "${order[@]}"; do
      if [ "$side" = ours ]; then read_took "$side" "$run" "$(seconds run_program "$run")"
      else read_took "$side" "$run" "$(seconds run_replay "$run")"; fi
    done
  done
  ours+=("$(per_frame "${took[ourslong]}" "${took[oursshort]}")")
  peer+=("$(per_frame "${took[peerlong]}" "${took[peershort]}")")
  ours_cpu+=("$(per_frame "${cpu[ourslong]}" "${cpu[oursshort]}")")
  peer_cpu+=("$(per_frame "${cpu[peerlong]}" "${cpu[peershort]}")")
  ours_long+=("${took[ourslong]}") peer_long+=("${took[peerlong]}")
  unset took cpu
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
minimum() { printf '%s\n' "$@" | sort -g | head -1; }
report() {
  local what=$1 unit=$2; shift 2
  local n=$(($# / 2)) a=("${@:1:$(($# / 2))}") b=("${@:$(($# / 2 + 1))}")
  local am an bm bn
  am=$(median "${a[@]}") an=$(minimum "${a[@]}") bm=$(median "${b[@]}") bn=$(minimum "${b[@]}")
  printf '%-32s ostrel median %7.2f min %7.2f %s | glretrace median %7.2f min %7.2f | ratio median %.2f min %.2f (%d rounds)\n' \
    "$what" "$am" "$an" "$unit" "$bm" "$bn" "$(awk -v a="$am" -v b="$bm" 'BEGIN {print a / b}')" \
    "$(awk -v a="$an" -v b="$bn" 'BEGIN {print a / b}')" "$n"
}
report "steady frame ($short to $long)" ms "${ours[@]}" "${peer[@]}"
report "  its CPU time, all threads" ms "${ours_cpu[@]}" "${peer_cpu[@]}"
report "whole run to frame $long" s "${ours_long[@]}" "${peer_long[@]}"
echo "cpus: ${cpus:-all}; load: $(uptime)"
