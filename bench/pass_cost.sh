#!/usr/bin/env bash
# Instructions per loop pass for each scene, counted by callgrind inside the
# pass only, against a bare frame measured the same way. Fails when a scene
# costs more than twice the bare frame or more than 1,000,000 instructions,
# or when an idle pass (no input, nothing to draw) costs more than 5% of it.
# Each scene runs in a window of the screen's size (NAME, factor 1) and again
# in windows of factors 2 to 8 (NAME-xF, listed after NAME), where every
# flip enlarges the screen. Such a scene has instead the budget of NAME plus
# an allowance for the enlargement that grows with the window's pixels: one
# bare frame for each 960x720 of window, and never less than one bare frame
# (the cap of 1,000,000 grows by the same beyond that one frame); an idle
# one, still 5% of the bare frame. A pass that moves the shapes tool's rubber
# band (band4096-z1: a line; -rect, -ellipse) fails when it costs more than
# 10% over one that moves the pointer alone (pointer4096-z1). That is
# compared in the window of the screen's size: enlarged, a flip enlarges only
# what changed, and a band changes far more of the window than a pointer, so
# there a band scene has the budget of every enlarged scene.
# Usage: bench/pass_cost.sh [build dir]   (default: build)
set -euo pipefail
shopt -s extglob
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
PASSES=50
BASE_SCENES="idle startup airbrush canvas320-z1 canvas320-z2 canvas320-z16 canvas2048-z1 canvas2048-z3 \
canvas2048-z16 canvas4096-z1 canvas4096-z3 canvas4096-z16 preview pointer4096-z1 band4096-z1 \
band4096-z1-rect band4096-z1-ellipse toolbar-hidden palette-editor"
DEFAULT_SCENES=""
FACTORS="${FACTORS:-2 3 4 5 6 7 8}"
for s in $BASE_SCENES; do
  DEFAULT_SCENES="$DEFAULT_SCENES $s"
  for f in $FACTORS; do DEFAULT_SCENES="$DEFAULT_SCENES $s-x$f"; done
done
SCENES="${SCENES:-$DEFAULT_SCENES}"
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
declare -A COST
for s in $SCENES; do
  n=$(measure "$s")
  COST[$s]=$n
  ratio=$(awk -v n="$n" -v b="$BARE" 'BEGIN { printf "%.2f", n / b }')
  flag=""
  budget=$(( 2 * BARE ))
  cap=1000000
  base=${s%-x[0-9]*}
  if [ "$base" != "$s" ] && [ -n "${COST[$base]:-}" ]; then
    f=${s##*-x}
    pixels=$(( f * f > 9 ? f * f : 9 ))
    allowance=$(( BARE * pixels / 9 ))
    budget=$(( ${COST[$base]} + allowance ))
    cap=$(( 1000000 + allowance - BARE ))
    flag="  (enlargement: +$(( n - ${COST[$base]} )) of $allowance)"
  fi
  if [ "$base" = idle ]; then budget=$(( BARE / 20 )); fi
  case "$s" in
    band4096-z1*-x[0-9]*) ;;
    band4096-z1*)
      moving="pointer4096-z1${s##band4096-z1?(-rect|-ellipse)}"
      if [ -n "${COST[$moving]:-}" ]; then
        limit=$(( ${COST[$moving]} * 110 / 100 ))
        [ "$budget" -gt "$limit" ] && budget=$limit
        flag="$flag  (pointer alone: ${COST[$moving]})"
      fi
      ;;
  esac
  if [ "$n" -gt "$budget" ] || [ "$n" -gt "$cap" ]; then flag="$flag  OVER BUDGET"; FAIL=1; fi
  printf "%-16s %12d %8s%s\n" "$s" "$n" "$ratio" "$flag"
done
# The same figures as one row a scene, one column a factor.
echo
printf "%-16s %10s" scene x1
for f in $FACTORS; do printf " %10s" "x$f"; done
echo
for s in $BASE_SCENES; do
  [ -n "${COST[$s]:-}" ] || continue
  printf "%-16s %10d" "$s" "${COST[$s]}"
  for f in $FACTORS; do printf " %10s" "${COST[$s-x$f]:--}"; done
  echo
done
exit $FAIL
