#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build on its seed corpus, then a fixed, seeded set of mutations
# (the same inputs on every run, so a result is repeatable), each target for at most SECONDS:
# bash tools/fuzz-smoke.sh BUILD_DIR SECONDS
set -euo pipefail
build="$1"
seconds="${2:-20}"
root="$(cd "$(dirname "$0")/.." && pwd)"
status=0
for target in "$build"/fuzz/*; do
  [ -x "$target" ] && [ -f "$target" ] || continue
  name="$(basename "$target")"
  corpus="$root/fuzz/corpus/$name"
  work="$(mktemp -d)"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "fuzz smoke: $name (${seconds}s)"
  if ! "$target" -seed=1 -runs=3000 -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$work.crash-" "$work" >"$work.log" 2>&1; then
    tail -40 "$work.log"
    status=1
  fi
  rm -rf "$work" "$work.log"
done
exit $status
