#!/usr/bin/env bash
# Instructions per loop pass for each scene, counted by callgrind inside the
# pass only, against a bare frame measured the same way. Fails when a scene
# costs more than twice the bare frame or more than 1,000,000 instructions,
# or when an idle pass (no input, nothing to draw) costs more than 5% of it.
# Usage: bench/pass_cost.sh [build dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
PASSES=50
SCENES="${SCENES:-idle startup airbrush canvas320-z1 canvas320-z2 canvas320-z16 canvas2048-z1 canvas2048-z3 \
canvas2048-z16 canvas4096-z1 canvas4096-z3 canvas4096-z16 toolbar-hidden palette-editor}"
cmake --build "$BUILD" --target mirsel_scenes mirsel_runtime >/dev/null
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

measure() {
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$OUT/$1.out" \
    "$BUILD/bench/mirsel_scenes" "$1" "$PASSES" "$BUILD/runtime" >/dev/null 2>"$OUT/$1.log" \
    || { cat "$OUT/$1.log" >&2; exit 1; }
  local total
  total=$(grep -E '^(summary|totals):' "$OUT/$1.out" | head -1 | awk '{print $2}')
  echo $(( total / PASSES ))
}

BARE=$(measure bare)
printf "%-16s %12s %8s\n" scene instr/pass "x bare"
printf "%-16s %12d %8s\n" bare "$BARE" "1.00"
FAIL=0
for s in $SCENES; do
  n=$(measure "$s")
  ratio=$(awk -v n="$n" -v b="$BARE" 'BEGIN { printf "%.2f", n / b }')
  flag=""
  if [ "$s" = idle ]; then
    if [ $(( 20 * n )) -gt "$BARE" ]; then flag="  OVER BUDGET"; FAIL=1; fi
  elif [ "$n" -gt $(( 2 * BARE )) ] || [ "$n" -gt 1000000 ]; then flag="  OVER BUDGET"; FAIL=1; fi
  printf "%-16s %12d %8s%s\n" "$s" "$n" "$ratio" "$flag"
done
exit $FAIL
