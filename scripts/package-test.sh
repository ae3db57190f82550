#!/usr/bin/env bash
# Builds the Debian package from a build configured for /usr/local, checks
# that it lies under /usr with its copyright file and changelog and that
# lintian finds nothing to say, installs it with apt-get, starts the
# installed program headless from an empty folder with HOME at a temporary
# folder, checks that it finds its pictures and font, makes the user's folder
# and runs its loop, then removes the package and checks that nothing of it
# is left but the user's own files. Last, the same build installed with
# cmake --install under another prefix must find its pictures there. Needs
# root or sudo; refuses to run where mirsel is installed already.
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
# Configured for /usr/local on purpose: the package goes under /usr anyway.
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr/local \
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
[ "$(dpkg-deb -f "$deb" Maintainer)" = "Mirsel developers <mirsel@users.invalid>" ] ||
  fail "wrong Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
stray=$(dpkg-deb -c "$deb" | awk '$6 != "./" && ($6 !~ /^\.\/usr\// || $6 ~ /^\.\/usr\/local\//) {print $6}')
[ -z "$stray" ] || fail "files outside /usr or under /usr/local: $stray"

echo "== lintian"
lintian_root=()
if [ "$(id -u)" -eq 0 ]; then lintian_root=(--allow-root); fi
lintian "${lintian_root[@]}" --fail-on error,warning "$deb" || fail "lintian found errors or warnings (above)"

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

# Starts an installed program ($1) headless from an empty folder with HOME
# at $2, ends it with SIGTERM, and checks that it made the user's folder
# with the default settings of its data folder ($3) and nothing else.
start_installed() {
  local program=$1 home=$2 data=$3
  local folder="$home/.local/share/mirsel" empty="$work/empty"
  rm -rf "$empty" && mkdir -p "$home" "$empty"
  (cd "$empty" && exec env -u XDG_DATA_HOME HOME="$home" SDL_VIDEODRIVER=dummy \
     SDL_AUDIODRIVER=dummy "$program" >"$work/out" 2>"$work/err") &
  pid=$!
  # Up once its audio thread runs (after the video and the user's folder);
  # a start that fails exits before that.
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    [ -d "/proc/$pid/task" ] && [ "$(ls "/proc/$pid/task" | wc -l)" -ge 2 ] && break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; cat "$work/err" >&2; fail "$program ended at start"; }
  kill -TERM "$pid"
  # SIGTERM ends the program as its quit icon does, with status 0.
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "still running 10 s after SIGTERM"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "status $status after SIGTERM"
  [ ! -s "$work/err" ] || { cat "$work/err" >&2; fail "the program reported problems (above)"; }
  [ ! -s "$work/out" ] || { cat "$work/out" >&2; fail "the program printed something (above)"; }
  cmp -s "$folder/config.xml" "$data/config.xml" || fail "no default config.xml from $data in $folder"
  [ -d "$folder/save" ] && [ -d "$folder/jukebox" ] || fail "no save/ and jukebox/ in $folder"
  [ -z "$(ls -A "$empty")" ] || fail "the program wrote into the folder it was started in"
}

echo "== installing it"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq "$deb" >/dev/null
dpkg-query -L mirsel >"$work/package-files"
[ "$(command -v mirsel)" = /usr/bin/mirsel ] || fail "mirsel is not on the PATH"
desktop-file-validate /usr/share/applications/mirsel.desktop || fail "the menu entry does not validate"
doc=/usr/share/doc/mirsel
head -1 "$doc/copyright" | grep -q '^Format: .*/copyright-format/1.0/$' ||
  fail "$doc/copyright is not in the machine-readable format"
zcat "$doc/changelog.gz" >"$work/changelog" || fail "no changelog in $doc"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
  fail "the changelog's last entry is not the package's version"
zcat /usr/share/man/man1/mirsel.1.gz >"$work/mirsel.1"
grep -qx '\.I /usr/share/mirsel' "$work/mirsel.1" || fail "the manual does not name /usr/share/mirsel"
mandoc -T lint "$work/mirsel.1" || fail "mandoc finds fault with the manual (above)"

echo "== starting the installed program from an empty folder"
start_installed mirsel "$work/home" /usr/share/mirsel
folder="$work/home/.local/share/mirsel"

echo "== removing the package"
cp /usr/share/mirsel/colors.bmp "$folder/save/img_0.bmp"
$SUDO apt-get remove -y -qq mirsel >/dev/null
! dpkg-query -W -f='${Status}' mirsel 2>/dev/null | grep -q "ok installed" || fail "still installed"
while read -r path; do
  [ -d "$path" ] || [ ! -e "$path" ] || fail "$path is left after removal"
done <"$work/package-files"
[ ! -e /usr/share/mirsel ] || fail "/usr/share/mirsel is left after removal"
[ -f "$folder/save/img_0.bmp" ] && [ -f "$folder/config.xml" ] || fail "the user's files went with the package"

echo "== the same build installed under another prefix"
cmake --install build-package --prefix "$work/prefix" >/dev/null
start_installed "$work/prefix/bin/mirsel" "$work/home2" "$work/prefix/share/mirsel"
zcat "$work/prefix/share/man/man1/mirsel.1.gz" | grep -qx "\.I $work/prefix/share/mirsel" ||
  fail "the manual does not name $work/prefix/share/mirsel"
echo "package-test: passed"
