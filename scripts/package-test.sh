#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get, starts the installed
# program headless from an empty folder with HOME at a temporary folder,
# checks that it finds its pictures and font, makes the user's folder and
# runs its loop, then removes the package and checks that nothing of it is
# left but the user's own files. Needs root or sudo; refuses to run where
# mirsel is installed already.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "package-test: $*" >&2; exit 1; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
bash scripts/setup.sh
if dpkg-query -W -f='${Status}' mirsel 2>/dev/null | grep -q "ok installed"; then
  fail "mirsel is installed on this machine already; remove it first"
fi

echo "== building the package"
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DMIRSEL_TESTS=OFF -DMIRSEL_BENCH=OFF >/dev/null
cmake --build build-package -j "$(nproc)" >/dev/null
rm -f build-package/mirsel_*.deb
(cd build-package && cpack -G DEB >/dev/null)
debs=(build-package/mirsel_*_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb="$PWD/${debs[0]}"
echo "$(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for wanted in fonts-dejavu-core libsdl1.2debian libsdl-image1.2 libsdl-ttf2.0-0 libsdl-mixer1.2 \
              libsdl-gfx1.2-5 libtinyxml2.6.2v5 libpng16-16; do
  grep -q "$wanted" <<<"$depends" || fail "Depends lacks $wanted: $depends"
done

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  if dpkg-query -W -f='${Status}' mirsel 2>/dev/null | grep -q "ok installed"; then
    $SUDO apt-get remove -y -qq mirsel >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== installing it"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq "$deb" >/dev/null
dpkg-query -L mirsel >"$work/package-files"
[ "$(command -v mirsel)" = /usr/bin/mirsel ] || fail "mirsel is not on the PATH"
desktop-file-validate /usr/share/applications/mirsel.desktop || fail "the menu entry does not validate"

echo "== starting the installed program from an empty folder"
mkdir "$work/home" "$work/empty"
folder="$work/home/.local/share/mirsel"
(cd "$work/empty" && exec env -u XDG_DATA_HOME HOME="$work/home" SDL_VIDEODRIVER=dummy \
   SDL_AUDIODRIVER=dummy mirsel >"$work/out" 2>"$work/err") &
pid=$!
# Up once its audio thread runs (after the video and the user's folder);
# a start that fails exits before that.
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || break
  [ -d "/proc/$pid/task" ] && [ "$(ls "/proc/$pid/task" | wc -l)" -ge 2 ] && break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; cat "$work/err" >&2; fail "the program ended at start"; }
kill -TERM "$pid"
# SIGTERM ends the program as its quit icon does, with status 0.
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running 10 s after SIGTERM"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "status $status after SIGTERM"
[ ! -s "$work/err" ] || { cat "$work/err" >&2; fail "the program reported problems (above)"; }
[ ! -s "$work/out" ] || { cat "$work/out" >&2; fail "the program printed something (above)"; }
cmp -s "$folder/config.xml" /usr/share/mirsel/config.xml || fail "no default config.xml in $folder"
[ -d "$folder/save" ] && [ -d "$folder/jukebox" ] || fail "no save/ and jukebox/ in $folder"
[ -z "$(ls -A "$work/empty")" ] || fail "the program wrote into the folder it was started in"

echo "== removing the package"
cp /usr/share/mirsel/colors.bmp "$folder/save/img_0.bmp"
$SUDO apt-get remove -y -qq mirsel >/dev/null
! dpkg-query -W -f='${Status}' mirsel 2>/dev/null | grep -q "ok installed" || fail "still installed"
while read -r path; do
  [ -d "$path" ] || [ ! -e "$path" ] || fail "$path is left after removal"
done <"$work/package-files"
[ ! -e /usr/share/mirsel ] || fail "/usr/share/mirsel is left after removal"
[ -f "$folder/save/img_0.bmp" ] && [ -f "$folder/config.xml" ] || fail "the user's files went with the package"
echo "package-test: passed"
