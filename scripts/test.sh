#!/usr/bin/env bash
# Installs what is missing, builds Mirsel and runs every test: the unit,
# scenario, golden-screen, random-input and end-to-end tests; the same tests
# (but the end-to-end ones) again under AddressSanitizer and
# UndefinedBehaviorSanitizer; and the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
JOBS=$(nproc)

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRSEL_TESTS=ON -DMIRSEL_BENCH=ON >/dev/null
cmake --build build -j "$JOBS"
(cd build && ctest --output-on-failure -j "$JOBS")

echo "== sanitizers"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMIRSEL_SANITIZE=ON -DMIRSEL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
  LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  MIRSEL_RANDOM_PASSES=20000 ctest --output-on-failure -j "$JOBS" -LE e2e)

echo "== fuzzing"
# Up to a minute each, and no more than the 400,000 runs a minute gives on
# the development machine, so that a faster machine replays the same inputs.
MAX_RUNS=400000 bash scripts/fuzz.sh 60
