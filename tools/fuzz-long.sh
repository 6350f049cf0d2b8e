#!/usr/bin/env bash
# Runs fuzz targets side by side for SECONDS each, from their seed corpus, then merges what each
# found into fuzz/corpus/<target> (libFuzzer's -merge keeps only inputs that add coverage) and
# prints a table: target, runs, edges, crashes (the slow inputs libFuzzer also writes are not
# counted). Crash inputs stay in OUT_DIR. An input counts as hung after 120 s: under the
# sanitizers on a busy machine a seed that builds a 64 MiB string by doubling takes over 20 s.
# bash tools/fuzz-long.sh BUILD_DIR SECONDS OUT_DIR TARGET...
set -euo pipefail
build="$1"; seconds="$2"; out="$3"; shift 3
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$out"
for name in "$@"; do
  mkdir -p "$out/$name/corpus"
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name"/. "$out/$name/corpus"/
  ( "$build/fuzz/$name" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$out/$name/crash-" "$out/$name/corpus" \
      >"$out/$name/log" 2>&1 || true ) &
done
wait
printf '%-28s %12s %8s %8s\n' target runs edges crashes
for name in "$@"; do
  log="$out/$name/log"
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  edges="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo '?')"
  crashes="$(find "$out/$name" -maxdepth 1 -name 'crash-*' ! -name 'crash-slow-unit-*' | wc -l)"
  printf '%-28s %12s %8s %8s\n' "$name" "$runs" "$edges" "$crashes"
  mkdir -p "$root/fuzz/corpus/$name"
  "$build/fuzz/$name" -merge=1 "$root/fuzz/corpus/$name" "$out/$name/corpus" >"$out/$name/merge.log" 2>&1 || true
done
