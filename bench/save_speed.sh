#!/usr/bin/env bash
# A BMP save of a SIDE x SIDE picture of noise (default 4096) by Mirsel and
# by mtPaint, timed the same way from outside both: from the opening of the
# file written to its closing (bench/save_watch.py, inotify), COUNT saves
# each (default 5), in a folder under DIR (default /tmp; /dev/shm takes the
# disk out). mtPaint (Debian's mtpaint, in an Xvfb of its own) loads the
# BMP Mirsel wrote and saves it again with Ctrl+S. Mirsel's time includes
# its fsync before the close, which mtPaint does not do. Prints each
# program's median and fails when Mirsel's is over 1.2 times mtPaint's.
# Usage: bench/save_speed.sh [build dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SIDE="${SIDE:-4096}"
COUNT="${COUNT:-5}"
cmake --build "$BUILD" --target mirsel_save_cost >/dev/null
command -v mtpaint >/dev/null && command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  { echo "save_speed: needs mtpaint, xvfb and xdotool (apt-get install mtpaint xvfb xdotool)" >&2; exit 2; }

work=$(mktemp -d "${DIR:-/tmp}/mirsel-save-speed-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/save" "$work/mt"
cost=$(realpath "$BUILD/bench/mirsel_save_cost")

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Mirsel: COUNT saves of one canvas, a second apart.
python3 bench/save_watch.py "$work/save" "$COUNT" 120 > "$work/mirsel.times" &
watcher=$!; pids+=("$watcher")
until grep -q ready "$work/mirsel.times" 2>/dev/null; do sleep 0.1; done
"$cost" save "$work" "$SIDE" bmp "$COUNT" 1000 > "$work/mirsel.own"
wait "$watcher"

# mtPaint: the same picture, loaded, then Ctrl+S COUNT times.
cp "$work/save/img_0.bmp" "$work/mt/pic.bmp"
display=:$((70 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
sleep 1
DISPLAY=$display mtpaint "$work/mt/pic.bmp" >/dev/null 2>&1 &
pids+=($!)
window=""
for _ in $(seq 1 300); do
  window=$(DISPLAY=$display xdotool search --name "mtPaint.*pic.bmp" 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "save_speed: mtPaint showed no window" >&2; exit 1; }
sleep 2
python3 bench/save_watch.py "$work/mt" "$COUNT" 120 > "$work/mtpaint.times" &
watcher=$!; pids+=("$watcher")
until grep -q ready "$work/mtpaint.times" 2>/dev/null; do sleep 0.1; done
for _ in $(seq 1 "$COUNT"); do
  before=$(grep -vc ready "$work/mtpaint.times" || true)
  DISPLAY=$display xdotool key --window "$window" ctrl+s 2>/dev/null
  for _ in $(seq 1 300); do
    [ "$(grep -vc ready "$work/mtpaint.times" || true)" -gt "$before" ] && break
    sleep 0.05
  done
  sleep 0.5
done
wait "$watcher"

mirsel=$(grep -v ready "$work/mirsel.times" | awk '{ print $2 }' | median)
mt=$(grep -v ready "$work/mtpaint.times" | awk '{ print $2 }' | median)
echo "BMP save of ${SIDE}x${SIDE}, open to close, median of $COUNT (ms), in ${DIR:-/tmp}:"
echo "  Mirsel:  $mirsel   ($(grep -v ready "$work/mirsel.times" | awk '{ printf "%s ", $2 }'))"
echo "  mtPaint: $mt   ($(grep -v ready "$work/mtpaint.times" | awk '{ printf "%s ", $2 }'))"
echo "  Mirsel's own clock, the whole save (temporary file, sync, rename): $(awk '{ printf "%s ", $3 }' "$work/mirsel.own")"
awk -v a="$mirsel" -v b="$mt" 'BEGIN { r = a / b; printf "  ratio: %.2f (budget 1.20)\n", r; exit (r > 1.2) }'
