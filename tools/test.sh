#!/usr/bin/env bash
# Checks the layer order of the includes, builds every test and fuzz target with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, runs the tests headless, then runs each fuzz
# target briefly on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/check-layers
bash tools/install-packages.sh --bench

export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null
export SDL_AUDIODRIVER=dummy
# Everything a test needs is installed above: a test that would skip for want of it fails.
export OSTREL_CI=1
jobs="$(nproc)"

# One build serves the tests, the fuzz targets and the benchmarks (built, not run): the libraries
# carry the fuzzer's coverage instrumentation, which the other programs simply do not use.
CC=clang CXX=clang++ cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DOSTREL_SANITIZE=ON -DOSTREL_FUZZ=ON -DOSTREL_BENCH=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 300
bash tools/fuzz-smoke.sh build-test 20
