#!/usr/bin/env bash
# A long headless run of the demo, its resident memory sampled every 30 seconds:
#
#   bash tools/soak.sh [minutes]        (default 30)
#
# Builds the release program (build-rel/), runs a copy of its folder with SDL's offscreen video and
# OpenAL's null output, writes "seconds<TAB>rss_kib" lines to build-rel/soak/rss.tsv, then ends the
# run with SIGTERM and checks that it shut down cleanly and wrote both logs. Prints the first and
# last samples, the peak and the growth after the first minute.
set -euo pipefail

minutes=${1:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-rel
out=$build/soak

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 4 --target ostrel

rm -rf "$out"
mkdir -p "$out"
cp -r "$build/program" "$out/program"
cd "$out/program"
echo "load before: $(uptime)"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./ostrel W4 2>"$out/stderr.txt" &
pid=$!

printf 'seconds\trss_kib\n' >"$out/rss.tsv"
for ((seconds = 0; ; seconds += 30)); do
  sleep "$([ "$seconds" -eq 0 ] && echo 2 || echo 30)"
  if ! rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || [ -z "$rss" ]; then
    echo "ostrel ended before the soak did (see $out/program/errors.log)" >&2
    exit 1
  fi
  printf '%d\t%s\n' "$seconds" "$rss" >>"$out/rss.tsv"
  [ "$seconds" -ge $((minutes * 60)) ] && break
done
echo "load after: $(uptime)"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status" >&2; exit 1; }
[ "$(tail -n 1 errors.log)" = "Shutting Down Engine." ] || { echo "errors.log does not end with the shutdown" >&2; exit 1; }
[ -s media.log ] || { echo "media.log is missing" >&2; exit 1; }

awk -F '\t' 'NR == 2 { first = $2 } NR > 1 { if ($2 > peak) peak = $2; last = $2; if ($1 == 60) minute = $2 }
  END {
    printf "rss first %d KiB, after a minute %d KiB, last %d KiB, peak %d KiB, growth after the first minute %+d KiB\n",
           first, minute, last, peak, last - minute
  }' "$out/rss.tsv"
