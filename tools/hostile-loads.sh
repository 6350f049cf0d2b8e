#!/usr/bin/env bash
# What hostile content costs the release program, each case in a copy of its folder, headless:
#
#   bash tools/hostile-loads.sh [case ...]            (default: startup particles weapons)
#   PROGRAM=/other/build/program bash tools/hostile-loads.sh weapons    (another build's folder)
#
#   startup           the demo as shipped, ended by its game script at once: the baseline
#   particles         the demo's particle file followed by 1,000,000 empty records (12 MB)
#   weapons           the demo's weapons file followed by 3,000 weapons naming rifle.x
#   physics           the demo level loaded with 50,000 more crates in its physics file
#   sounds            the demo's sound list followed by 3,000 more sounds than MAXSOUNDS# holds
#   physicsnan        the demo level loaded with 300,000 crates whose mass is not a number
#   soundnames        the demo's sound list followed by 20,000 names of sounds that do not exist
#   modelnames        a level whose world names 50,000 models after one crate fills MAXMODELS# 1
#   missingmodel      the demo level with a world of 50,000 objects naming a model that does not exist
#   missingtexture    the demo level with 50,000 more floor grass patches in its foliage file naming
#                     a texture that does not exist
#   pointlinks        the demo level with 20,000 more points whose two links name no point
#   triggerwords      the demo level with 30,000 more trigger records of an unknown keyword
#   foliagenames      the demo level with 20,000 more floor grass patches whose texture name is
#                     too long
#   levelfiles        the demo level with 20,000 "SCALE# nan" before its terrain list and 20,000
#                     "ANIM#" without a pawn after its pawn list
#   worldsize         the demo level with its world file grown past 256 MB (sparse)
#   levelsections     the demo level after 10,000 "SKYBOX#" sections whose top face does not exist
#                     and 10,000 "WATER#" sections whose mesh does not exist
#   skyboxes          the demo level after 20,000 such "SKYBOX#" sections
#   startupfiles      the demo's weapons file with 20,000 "SCALE# nan" in one weapon, its particle
#                     file with 20,000 keywords outside a record, its projectiles file with 20,000
#                     "SPEED# inf" and its configuration with 20,000 "MAXSOUNDS# 0"
#   loopsound [min]   the demo level played for min minutes (default 10) with one "LoopSound" of
#                     the wind a frame, the soundtrack set and played again every 30 s; RSS
#                     sampled every 30 s
#
# The others print the time from start to the program's own end, the peak resident memory
# (/usr/bin/time), the error log's length and its last lines that name a limit or a count. Without
# PROGRAM it builds build-rel/ (Release) first. Results stay in build-rel/hostile/<case>/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-rel/hostile
if [ -z "${PROGRAM:-}" ]; then
  cmake -S "$root" -B "$root/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-rel" -j 4 --target ostrel
  PROGRAM=$root/build-rel/program
fi
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

# A fresh copy of the program's folder for a case; prints its path.
layout() {
  local folder=$out/$1
  rm -rf "$folder"
  mkdir -p "$out"
  cp -rL "$PROGRAM" "$folder"
  echo "$folder"
}

shut_down_at_once() {
  printf 'gamescript\n{\n\tINIT [()\n\t{\n\t\t%sShutDown();\n\t}]\n}\n' "${2:-}" >"$1/scripts/gamescript.s"
}

# Runs the folder's program to its own end; prints seconds, peak KiB and the log's lines.
measure() {
  local folder=$1 status=0
  (cd "$folder" && /usr/bin/time -f '%e %M' -o "$folder/time.txt" ./ostrel W4 2>"$folder/stderr.txt") || status=$?
  read -r seconds kib <"$folder/time.txt"
  printf '%-10s status %d, %s s, peak RSS %s KiB, errors.log %d lines\n' "$(basename "$folder")" "$status" \
    "$seconds" "$kib" "$(wc -l <"$folder/errors.log")"
  grep -A2 -E 'Left Out:|Could Not|Failed|Too Many|Skipped:|Dropped:|Refused:|Ignored:|Range:|Record:|Values:|Found:' \
    "$folder/errors.log" | tail -n 9 | sed 's/^/    /' || true
}

startup() {
  local folder
  folder=$(layout startup)
  shut_down_at_once "$folder"
  measure "$folder"
}

particles() {
  local folder
  folder=$(layout particles)
  shut_down_at_once "$folder"
  awk 'BEGIN { for (i = 0; i < 1000000; ++i) print "BEGIN# END#" }' >>"$folder/data/particle.osk"
  measure "$folder"
}

weapons() {
  local folder
  folder=$(layout weapons)
  shut_down_at_once "$folder"
  for ((i = 0; i < 3000; ++i)); do
    printf 'BEGIN# MODEL# rifle.x SCALE# 0.5 OFFSET# 1.5 -2.0 3.0 FIRERATE# 0.15 END#\n'
  done >>"$folder/data/weapons.osk"
  measure "$folder"
}

physics() {
  local folder
  folder=$(layout physics)
  shut_down_at_once "$folder" 'LoadWorldFile("demo_level.txt"); '
  awk 'BEGIN { for (i = 0; i < 50000; ++i) print "OBJECT# crate.x 1 2900 300 4150 0 NULL NULL" }' \
    >>"$folder/data/demo_physics.txt"
  measure "$folder"
}

sounds() {
  local folder
  folder=$(layout sounds)
  shut_down_at_once "$folder"
  awk 'BEGIN { for (i = 0; i < 3000; ++i) print "SOUND# click" }' >>"$folder/data/sounds.osk"
  measure "$folder"
}

physicsnan() {
  local folder
  folder=$(layout physicsnan)
  shut_down_at_once "$folder" 'LoadWorldFile("demo_level.txt"); '
  awk 'BEGIN { for (i = 0; i < 300000; ++i) print "OBJECT# crate.x nan 2900 300 4150 0 NULL NULL" }' \
    >>"$folder/data/demo_physics.txt"
  measure "$folder"
}

soundnames() {
  local folder
  folder=$(layout soundnames)
  shut_down_at_once "$folder"
  awk 'BEGIN { for (i = 0; i < 20000; ++i) print "SOUND# missing" i }' >>"$folder/data/sounds.osk"
  measure "$folder"
}

modelnames() {
  local folder
  folder=$(layout modelnames)
  shut_down_at_once "$folder" 'LoadWorldFile("names_level.txt"); '
  sed -i 's/^MAXMODELS# .*/MAXMODELS# 1/' "$folder/data/configure.osk"
  grep -v '^WORLD#' "$folder/data/demo_level.txt" >"$folder/data/names_level.txt"
  echo 'WORLD# names.wld' >>"$folder/data/names_level.txt"
  awk 'BEGIN { print "ground_grass.bmp"; print 1; print "50001 2900 0 4150"
    print "crate.x 0 0 0 0 FALSE NULL NULL 900 0.4 400 0.7 150 1.0 TRUE"
    for (i = 0; i < 50000; ++i) print "m" i ".x 0 0 0 0 FALSE NULL NULL 900 0.4 400 0.7 150 1.0 TRUE" }' \
    >"$folder/data/names.wld"
  measure "$folder"
}

missingmodel() {
  local folder
  folder=$(layout missingmodel)
  shut_down_at_once "$folder" 'LoadWorldFile("demo_level.txt"); '
  awk 'BEGIN { print "ground_grass.bmp"; print 1; print "50000 2900 0 4150"
    for (i = 0; i < 50000; ++i) print "gone.x 0 0 0 0 FALSE NULL NULL 900 0.4 400 0.7 150 1.0 TRUE" }' \
    >"$folder/data/demo.wld"
  measure "$folder"
}

missingtexture() {
  local folder
  folder=$(layout missingtexture)
  shut_down_at_once "$folder" 'LoadWorldFile("demo_level.txt"); '
  awk 'BEGIN { for (i = 0; i < 50000; ++i) print "FLOOR# gone.bmp 300 360 494" }' >>"$folder/data/demo_foliage.txt"
  measure "$folder"
}

pointlinks() {
  local folder
  folder=$(layout pointlinks)
  shut_down_at_once "$folder" 'LoadWorldFile("demo_level.txt"); '
  awk 'BEGIN { for (i = 0; i < 20000; ++i) print "POINT# 0 0 0 0 999999 -5 NULL" }' >>"$folder/data/demo_points.txt"
  measure "$folder"
}

triggerwords() {
  local folder
  folder=$(layout triggerwords)
  shut_down_at_once "$folder" 'LoadWorldFile("demo_level.txt"); '
  awk 'NR == 3 { print $1 + 30000; next } { print } END { for (i = 0; i < 30000; ++i) print "DOOR" }' \
    "$PROGRAM/data/demo_triggers.txt" >"$folder/data/demo_triggers.txt"
  measure "$folder"
}

foliagenames() {
  local folder
  folder=$(layout foliagenames)
  shut_down_at_once "$folder" 'LoadWorldFile("demo_level.txt"); '
  awk 'BEGIN { for (i = 0; i < 20000; ++i) print "FLOOR# grass_far_too_long_a_name_for_a_texture.bmp 300 360 494" }' \
    >>"$folder/data/demo_foliage.txt"
  measure "$folder"
}

levelfiles() {
  local folder
  folder=$(layout levelfiles)
  shut_down_at_once "$folder" 'LoadWorldFile("demo_level.txt"); '
  awk 'BEGIN { for (i = 0; i < 20000; ++i) print "SCALE# nan" } { print }' "$PROGRAM/data/demo_terrain.txt" \
    >"$folder/data/demo_terrain.txt"
  awk 'BEGIN { for (i = 0; i < 20000; ++i) print "ANIM# 0" }' >>"$folder/data/demo_pawns.txt"
  measure "$folder"
}

worldsize() {
  local folder
  folder=$(layout worldsize)
  shut_down_at_once "$folder" 'LoadWorldFile("demo_level.txt"); '
  truncate -s $(((256 << 20) + 1)) "$folder/data/demo.wld"
  measure "$folder"
}

# The demo level behind failing sections: its own sky and water, later in the file, replace them.
failing_sections() {
  local folder
  folder=$(layout "$1")
  shut_down_at_once "$folder" 'LoadWorldFile("demo_level.txt"); '
  awk -v skies="$2" -v waters="$3" 'BEGIN {
      for (i = 0; i < skies; ++i)
        print "SKYBOX# gone_top.bmp sky_negx.bmp sky_posx.bmp sky_posz.bmp sky_negz.bmp sky_bottom.bmp"
      for (i = 0; i < waters; ++i) print "WATER# gone_water.x water.bmp caustic.bmp 2 NULL NULL" }
    { print }' "$PROGRAM/data/demo_level.txt" >"$folder/data/demo_level.txt"
  measure "$folder"
}

levelsections() { failing_sections levelsections 10000 10000; }

skyboxes() { failing_sections skyboxes 20000 0; }

startupfiles() {
  local folder
  folder=$(layout startupfiles)
  shut_down_at_once "$folder"
  awk 'BEGIN { print "BEGIN# MODEL# rifle.x"; for (i = 0; i < 20000; ++i) print "SCALE# nan"; print "END#" }' \
    >>"$folder/data/weapons.osk"
  awk 'BEGIN { for (i = 0; i < 20000; ++i) print "RADIUS# 1" }' >>"$folder/data/particle.osk"
  awk 'BEGIN { print "BEGIN#"; for (i = 0; i < 20000; ++i) print "SPEED# inf"; print "END#" }' \
    >>"$folder/data/projectiles.osk"
  awk 'BEGIN { for (i = 0; i < 20000; ++i) print "MAXSOUNDS# 0" }' >>"$folder/data/configure.osk"
  measure "$folder"
}

loopsound() {
  local minutes=${1:-10} folder pid rss status=0
  folder=$(layout loopsound)
  # The demo's own game script, started at once, with the loop and the soundtrack added.
  python3 - "$folder/scripts/gamescript.s" <<'EOF'
import sys
path = sys.argv[1]
script = open(path).read()
load = 'LoadWorldFile("demo_level.txt");'
assert load in script and '\t\tframes = frames + 1;' in script
script = script.replace(load, load + ' StartGame();', 1)
script = script.replace('\t\tframes = frames + 1;',
                        '\t\tframes = frames + 1;\n\t\tLoopSound(GetSoundNum("wind"));\n'
                        '\t\tif ((frames % 1800) = 0) { SetTrack("theme.ogg"); PlayTrack(); }', 1)
open(path, 'w').write(script)
EOF
  echo "load before: $(uptime)"
  (cd "$folder" && exec ./ostrel W4 2>"$folder/stderr.txt") &
  pid=$!
  printf 'seconds\trss_kib\n' >"$folder/rss.tsv"
  for ((seconds = 0; seconds <= minutes * 60; seconds += 30)); do
    sleep "$([ "$seconds" -eq 0 ] && echo 2 || echo 30)"
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || { echo "ostrel ended early" >&2; return 1; }
    printf '%d\t%s\n' "$seconds" "$rss" >>"$folder/rss.tsv"
  done
  echo "load after: $(uptime)"
  kill -TERM "$pid"
  wait "$pid" || status=$?
  awk -F '\t' 'NR == 2 { first = $2 } NR > 1 { if ($2 > peak) peak = $2; last = $2 }
    END { printf "loopsound  RSS first %d KiB, last %d KiB, peak %d KiB\n", first, last, peak }' "$folder/rss.tsv"
  printf 'loopsound  status %d, errors.log %d lines, soundtrack failures %d\n' "$status" \
    "$(wc -l <"$folder/errors.log")" "$(grep -c 'Failed To Load Soundtrack:' "$folder/errors.log" || true)"
  grep -A1 -E 'Sound|Voice' "$folder/errors.log" | sed 's/^/    /' || true
}

[ $# -gt 0 ] || set -- startup particles weapons
while [ $# -gt 0 ]; do
  case $1 in
    startup | particles | weapons | physics | sounds | physicsnan | soundnames | modelnames | missingmodel \
      | missingtexture | pointlinks | triggerwords | foliagenames | levelfiles | worldsize | levelsections \
      | skyboxes | startupfiles) "$1" ;;
    loopsound)
      if [[ ${2:-} =~ ^[0-9]+$ ]]; then loopsound "$2"; shift; else loopsound; fi ;;
    *) echo "unknown case: $1" >&2; exit 2 ;;
  esac
  shift
done
