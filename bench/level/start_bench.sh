#!/usr/bin/env bash
# The demo level's load as the program meets it at start: the whole program whose game script loads
# "demo_level.txt" in INIT and shuts down, against the same program whose INIT only shuts down. The
# load is the difference of the two (start-up, the menu script and the shutdown cancel out; the
# level's own teardown stays in). With a second program folder (another build) the two builds run
# side by side and their loads are compared. Whole processes, the order alternating each round,
# medians and minimums quoted.
# usage: start_bench.sh PROGRAM_FOLDER [ROUNDS] [OTHER_PROGRAM_FOLDER]   (pin it: taskset -c 2,3 bash ...)
set -euo pipefail

rounds="${2:-9}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

# Two copies of a program folder: NAME.load loads the level, NAME.none does not.
prepare() {
  local name="$1" folder
  folder="$(cd "$2" && pwd)"
  for kind in load none; do
    cp -rL "$folder" "$work/$name.$kind"
    rm -f "$work/$name.$kind/"*.log
  done
  printf 'gamescript\n{\n\tINIT [()\n\t{\n\t\tLoadWorldFile("demo_level.txt");\n\t\tShutDown();\n\t}]\n}\n' \
    > "$work/$name.load/scripts/gamescript.s"
  printf 'gamescript\n{\n\tINIT [()\n\t{\n\t\tShutDown();\n\t}]\n}\n' > "$work/$name.none/scripts/gamescript.s"
}

seconds() {
  local start end
  start=$(date +%s.%N)
  (cd "$work/$1" && ./ostrel W4 >/dev/null 2>&1)
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN {print b - a}'
}

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
minimum() { printf '%s\n' "$@" | sort -g | head -1; }

names=(ours)
prepare ours "${1:?usage: start_bench.sh PROGRAM_FOLDER [ROUNDS] [OTHER_PROGRAM_FOLDER]}"
if [ -n "${3:-}" ]; then
  names+=(other)
  prepare other "$3"
fi
runs=()
for name in "${names[@]}"; do runs+=("$name.load" "$name.none"); done
for run in "${runs[@]}"; do
  seconds "$run" >/dev/null  # warm the file cache
  grep -q "Shutting Down Engine." "$work/$run/errors.log" || { echo "$run did not end cleanly" >&2; exit 1; }
  if [[ "$run" == *.load ]] && grep -q "Failed to Load Level." "$work/$run/errors.log"; then
    echo "$run failed to load the level" >&2
    exit 1
  fi
done

declare -A times
for ((round = 0; round < rounds; ++round)); do
  order=("${runs[@]}")
  ((round % 2)) && mapfile -t order < <(printf '%s\n' "${runs[@]}" | tac)
  for run in "${order[@]}"; do times[$run]+="$(seconds "$run") "; done
done

echo "the demo level's load from the start of the program, $rounds rounds (seconds; load = with - without)"
for name in "${names[@]}"; do
  read -r -a with <<< "${times[$name.load]}"
  read -r -a without <<< "${times[$name.none]}"
  awk -v n="$name" -v wm="$(median "${with[@]}")" -v wn="$(minimum "${with[@]}")" \
      -v om="$(median "${without[@]}")" -v on="$(minimum "${without[@]}")" \
      'BEGIN {printf "  %-5s with median %.3f min %.3f | without median %.3f min %.3f | load median %.3f min %.3f\n",
              n, wm, wn, om, on, wm - om, wn - on}'
done
