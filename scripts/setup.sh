#!/usr/bin/env bash
# Installs every Debian package Mirsel needs to build, run and test.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev libsdl-mixer1.2-dev
  libsdl-gfx1.2-dev libtinyxml-dev libpng-dev zlib1g-dev
  libgtest-dev googletest libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick libx11-dev
  fonts-dejavu-core fluid-soundfont-gm freepats
  sox libsox-fmt-all vorbis-tools python3 valgrind util-linux
  dpkg-dev file desktop-file-utils lintian mandoc
  libsdl1.2-compat
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
