#!/usr/bin/env bash
# CPU use of the real program in an X server of its own (Xvfb): the CPU time
# it spends (user + system, all its threads, from /proc/PID/stat) while idle,
# while the mouse moves over its window and while the mouse paints on it
# (xdotool), the X server's CPU time over the same spans, and the program's
# resident memory once started. mtPaint and Tux Paint, when installed
# (apt-get install mtpaint tuxpaint), are measured the same way in the same
# run.
# Usage: bench/cpu_use.sh [build dir]   (default: build)
# Environment: PHASE_SECONDS (default 20), ROUNDS (default 3; the median of
# the rounds is printed last), PEERS (default "mtpaint tuxpaint"; empty for
# none),
# PICTURE (a picture file every program opens first, from its command
# line), PAUSE (seconds the
# button is let go between the strokes, default 0). The last column is the
# CPU in the PHASE seconds after painting (Mirsel's crash copy is written
# then).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="$(realpath "${1:-build}")"
PHASE=${PHASE_SECONDS:-20}
ROUNDS=${ROUNDS:-3}
PEERS=${PEERS-mtpaint tuxpaint}
PICTURE=${PICTURE:-}
PAUSE=${PAUSE:-0}
TCK=$(getconf CLK_TCK)
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "cpu_use.sh: $tool is missing" >&2; exit 1; }
done
cmake --build "$BUILD" --target mirsel mirsel_runtime >/dev/null

WORK=$(mktemp -d)
XVFB=""
PROG=""
stop_program() {
  [ -n "$PROG" ] || return 0
  kill "$PROG" 2>/dev/null || true
  for _ in $(seq 20); do kill -0 "$PROG" 2>/dev/null || break; sleep 0.1; done
  # The program may answer the signal with its quit confirmation.
  kill -9 "$PROG" 2>/dev/null || true
  wait "$PROG" 2>/dev/null || true
  PROG=""
}
cleanup() {
  stop_program
  if [ -n "$XVFB" ]; then kill "$XVFB" 2>/dev/null || true; wait "$XVFB" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# An X server on a display number it picks itself, so that no other X server
# on the machine is touched.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" \
  >/dev/null 2>&1 &
XVFB=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { echo "cpu_use.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$WORK/display")"

# CPU ticks (user + system) of a process; fields after the command name.
ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
now() { date +%s.%N; }
percent() { awk -v t="$1" -v s="$2" -v k="$TCK" 'BEGIN { printf "%.2f", 100 * t / k / s }'; }

# An xdotool script that moves the mouse along a Lissajous figure inside the
# box (x0, y0)-(x1, y1) every 10 ms for PHASE seconds; with "paint", the left
# button is held, let go for a moment every second (one stroke a second).
mouse_script() {
  awk -v x0="$1" -v y0="$2" -v x1="$3" -v y1="$4" -v n="$((PHASE * 100))" -v paint="$5" -v pause="$PAUSE" 'BEGIN {
    cx = (x0 + x1) / 2; cy = (y0 + y1) / 2; ax = (x1 - x0) / 2; ay = (y1 - y0) / 2
    for (i = 0; i < n; i++) {
      printf "mousemove %d %d\n", cx + ax * sin(6.2831853 * i / 317), cy + ay * sin(6.2831853 * i / 211)
      if (paint == "paint" && i % 100 == 0) {
        if (i > 0) { print "mouseup 1"; if (pause > 0) print "sleep " pause }
        print "mousedown 1"
      }
      print "sleep 0.01"
    }
    if (paint == "paint") print "mouseup 1"
  }'
}

# Starts one program and prints its process id and window id.
start_program() {
  case "$1" in
    Mirsel)
      local dir="$WORK/mirsel"
      rm -rf "$dir"
      mkdir -p "$dir/save" "$dir/jukebox"
      cp -r "$BUILD/runtime/." "$dir/"
      cp assets/config.xml "$dir/config.xml"
      # No sound device here: SDL's silent audio driver, as scripts/run.sh does.
      (cd "$dir" && SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec "$BUILD/mirsel" \
        ${PICTURE:+"$(realpath "$PICTURE")"} >"$WORK/program.log" 2>&1) &
      PROG=$!
      NAME='' CLASS=mirsel ;;  # its title names the picture opened
    mtpaint)
      mkdir -p "$WORK/home"
      (cd "$WORK" && HOME="$WORK/home" exec mtpaint ${PICTURE:+"$PICTURE"} >"$WORK/program.log" 2>&1) &
      PROG=$!
      NAME='^mtPaint' ;;
    tuxpaint)
      # Its own settings and pictures in a home of its own; no sound device.
      mkdir -p "$WORK/home"
      (cd "$WORK" && HOME="$WORK/home" exec tuxpaint --windowed --800x600 --nosound --noprint \
        >"$WORK/program.log" 2>&1) &
      PROG=$!
      NAME='' CLASS=TuxPaint ;;
  esac
  WID=""
  for _ in $(seq 300); do
    # Tux Paint's title is in a property xdotool's name search does not read.
    if [ -n "$NAME" ]; then
      WID=$(xdotool search --onlyvisible --name "$NAME" 2>/dev/null | head -1 || true)
    else
      WID=$(xdotool search --onlyvisible --class "$CLASS" 2>/dev/null | head -1 || true)
    fi
    [ -n "$WID" ] && break
    sleep 0.1
  done
  [ -n "$WID" ] || { echo "cpu_use.sh: no window for $1" >&2; cat "$WORK/program.log" >&2; exit 1; }
}

# CPU % of the program and of the X server while the command runs (or, for
# "idle", for PHASE seconds).
measure() {
  local p0 x0 t0 p1 x1 t1
  p0=$(ticks "$PROG"); x0=$(ticks "$XVFB"); t0=$(now)
  if [ "$1" = idle ]; then sleep "$PHASE"; else xdotool "$1"; fi
  p1=$(ticks "$PROG"); x1=$(ticks "$XVFB"); t1=$(now)
  local s
  s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
  echo "$(percent $((p1 - p0)) "$s") $(percent $((x1 - x0)) "$s")"
}

RESULTS="$WORK/results"
: >"$RESULTS"
printf "%-8s %5s %9s %9s %9s %9s %9s %9s %8s %9s\n" program round idle% "X idle%" move% "X move%" \
  paint% "X paint%" "RSS MB" after%
PROGRAMS="Mirsel"
for p in $PEERS; do
  if [ "$p" = tuxpaint ] && [ -n "$PICTURE" ]; then
    echo "cpu_use.sh: Tux Paint opens no picture from its command line; measuring without it" >&2
  elif command -v "$p" >/dev/null; then PROGRAMS="$PROGRAMS $p"
  else echo "cpu_use.sh: $p is not installed; measuring without it" >&2; fi
done
for round in $(seq "$ROUNDS"); do
  for program in $PROGRAMS; do
    start_program "$program"
    # The window's box on the screen and the part of it that is drawing area.
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    case "$program" in
      Mirsel)  # the picture above the toolbar
        BOX=($((X + WIDTH / 10)) $((Y + HEIGHT / 10)) $((X + WIDTH * 9 / 10)) $((Y + HEIGHT * 8 / 10))) ;;
      mtpaint)  # the picture in the middle, right of the palette, below the tool bars
        BOX=($((X + WIDTH * 4 / 10)) $((Y + HEIGHT * 4 / 10)) $((X + WIDTH * 8 / 10)) $((Y + HEIGHT * 8 / 10))) ;;
      tuxpaint)  # the canvas between the tools and the brushes, above the colours
        BOX=($((X + WIDTH * 2 / 10)) $((Y + HEIGHT / 10)) $((X + WIDTH * 8 / 10)) $((Y + HEIGHT * 7 / 10))) ;;
    esac
    mouse_script "${BOX[@]}" move >"$WORK/move.xdo"
    mouse_script "${BOX[@]}" paint >"$WORK/paint.xdo"
    if [ "$program" = Mirsel ]; then
      # The mouse moving over the window makes it the pointer; its left
      # button paints.
      xdotool mousemove "${BOX[0]}" "${BOX[1]}" 2>/dev/null
      xdotool mousemove "${BOX[2]}" "${BOX[3]}" 2>/dev/null
    elif [ "$program" = tuxpaint ]; then
      sleep 5  # it starts with its paint brush chosen, after loading its stamps
    else
      sleep 1
      # mtPaint starts with the selection tool: choose its paint tool, the
      # first of the tool bar's second row.
      xdotool mousemove $((X + 16)) $((Y + 78)) click 1
    fi
    sleep 5  # start-up done; Mirsel's welcome line gone
    rss=$(awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$PROG/status")
    idle=$(measure idle)
    move=$(measure "$WORK/move.xdo")
    sleep 1
    paint=$(measure "$WORK/paint.xdo")
    after=$(measure idle | cut -d' ' -f1)
    if [ "$round" = 1 ]; then import -window root "$WORK/$program.png" 2>/dev/null || true; fi
    stop_program
    line="$program $round $idle $move $paint $rss $after"
    echo "$line" >>"$RESULTS"
    printf "%-8s %5s %9s %9s %9s %9s %9s %9s %8s %9s\n" $line
  done
done
if [ -n "${SCREENSHOTS:-}" ]; then cp "$WORK"/*.png "$SCREENSHOTS"/ 2>/dev/null || true; fi
echo "median of $ROUNDS round(s), $PHASE s a phase:"
for program in $PROGRAMS; do
  awk -v p="$program" '$1 == p' "$RESULTS" | awk '
    { for (c = 3; c <= 10; c++) v[c, NR] = $c; name = $1 }
    END {
      printf "%-8s %5s", name, "med"
      for (c = 3; c <= 10; c++) {
        n = 0; for (r = 1; r <= NR; r++) a[++n] = v[c, r]
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        printf " %9s", a[int((n + 1) / 2)]
      }
      printf "\n"
    }'
done
