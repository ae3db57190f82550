#!/usr/bin/env bash
# Installs what is missing, builds Mirsel, prepares a run directory and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRSEL_TESTS=OFF -DMIRSEL_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target mirsel mirsel_runtime
RUNDIR=${MIRSEL_RUNDIR:-run}
mkdir -p "$RUNDIR/save" "$RUNDIR/jukebox"
cp -r build/runtime/. "$RUNDIR/"
[ -f "$RUNDIR/config.xml" ] || cp assets/config.xml "$RUNDIR/config.xml"
# Mirsel will not start without audio. On a machine with no sound device and
# no sound server, its sound goes to SDL's silent driver instead.
if [ -z "${SDL_AUDIODRIVER:-}" ] && [ ! -d /dev/snd ] && [ -z "${PULSE_SERVER:-}" ] \
   && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ]; then
  echo "run.sh: no sound device here; playing into SDL's silent audio driver" >&2
  export SDL_AUDIODRIVER=dummy
fi
cd "$RUNDIR"
exec ../build/mirsel "$@"
