#!/usr/bin/env bash
# Prepares ARM Linux cross builds, for Debian armel (32-bit) and arm64
# (64-bit): cross compilers, user-mode emulators and a sysroot for each
# architecture in build-<arch>-sysroot/. Idempotent: quick when done.
#   bash scripts/arm-setup.sh armel|arm64 [armel|arm64]
# Given both, it makes their sysroots at the same time: that is mostly waiting
# on downloads, so two take little longer than one.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -eq 0 ]; then source scripts/arm-arch.sh ""; fi
if [ $# -gt 1 ] && [ -n "${MIRSEL_ARM_SYSROOT:-}" ]; then
  echo "arm-setup: MIRSEL_ARM_SYSROOT names the sysroot of one architecture only" >&2
  exit 2
fi

HOST_PACKAGES=(qemu-user qemu-user-binfmt mmdebstrap cmake pkg-config fonts-dejavu-core)
for arch in "$@"; do
  source scripts/arm-arch.sh "$arch"
  HOST_PACKAGES+=("crossbuild-essential-$ARCH")
done
# The -dev packages of every library Mirsel uses, and GoogleTest. Their
# run-time libraries come along as dependencies.
ARM_PACKAGES=(libc6-dev libstdc++-12-dev
  libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev libsdl-mixer1.2-dev
  libsdl-gfx1.2-dev libtinyxml-dev libpng-dev zlib1g-dev libgtest-dev)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${HOST_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Wait for another apt to finish rather than fail on its lock.
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

# Some tests start ARM programs themselves (death tests re-run the test binary,
# the picture generator is run by a test): the kernel hands those to the
# emulator through binfmt_misc. A machine that runs systemd registers
# qemu-user-binfmt's entries on installation; elsewhere (a container) register
# them here.
register_emulator() {
  local qemu="$1" binfmt=/proc/sys/fs/binfmt_misc
  if grep -qx enabled "$binfmt/$qemu" 2>/dev/null; then return; fi
  if [ ! -e "$binfmt/register" ]; then
    $SUDO mount -t binfmt_misc binfmt_misc "$binfmt" || true
  fi
  if [ -e "$binfmt/$qemu" ]; then
    echo 1 | $SUDO tee "$binfmt/$qemu" >/dev/null || true
  elif [ -e "$binfmt/register" ]; then
    $SUDO sh -c "cat /usr/lib/binfmt.d/$qemu.conf >$binfmt/register" || true
  fi
  if ! grep -qx enabled "$binfmt/$qemu" 2>/dev/null; then
    echo "arm-setup: could not register $qemu with binfmt_misc;" \
      "tests that start ARM programs themselves will fail" >&2
  fi
}

# Prints "URI SUITE COMPONENTS..." for every binary-package source apt is
# configured with, from both the one-line and the deb822 formats.
apt_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '{ sub(/#.*/, "") }
         $1 == "deb" {
           i = 2
           if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
           line = $i " " $(i + 1)
           for (j = i + 2; j <= NF; j++) line = line " " $j
           print line
         }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'function flush(   n, m, u, s, i, j, uris, suites) {
           if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris_s != "" && suites_s != "") {
             n = split(uris_s, uris, " "); m = split(suites_s, suites, " ")
             for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
               print uris[i] " " suites[j] " " comps
           }
           types = ""; uris_s = ""; suites_s = ""; comps = ""; enabled = ""; key = ""
         }
         /^#/ { next }
         /^[ \t]*$/ { flush(); next }
         /^[ \t]/ { v = $0; gsub(/^[ \t]+|[ \t]+$/, "", v)
                    if (key == "uris") uris_s = uris_s " " v
                    else if (key == "suites") suites_s = suites_s " " v
                    else if (key == "components") comps = comps " " v
                    next }
         { key = tolower($0); sub(/:.*/, "", key)
           v = $0; sub(/^[^:]*:[ \t]*/, "", v); gsub(/[ \t]+$/, "", v)
           if (key == "types") types = v
           else if (key == "uris") uris_s = v
           else if (key == "suites") suites_s = v
           else if (key == "components") comps = v
           else if (key == "enabled") enabled = tolower(v) }
         END { flush() }' "$f"
  done
}

# The main archive: the first source that is not a security or backports one.
# Its "-updates" suite is used too when apt has it.
mapfile -t SOURCES < <(apt_sources)
MIRROR="" SUITE="" COMPONENTS=""
for s in "${SOURCES[@]}"; do
  read -r uri suite comps <<<"$s"
  case "$uri $suite" in *security*|*backports*) continue ;; esac
  MIRROR="$uri"; SUITE="${suite%-updates}"; COMPONENTS="${comps:-main}"
  break
done
if [ -z "$MIRROR" ]; then
  echo "arm-setup: found no Debian archive in the apt configuration" >&2
  exit 1
fi
MIRROR_LINES=("deb $MIRROR $SUITE $COMPONENTS")
for s in "${SOURCES[@]}"; do
  read -r uri suite comps <<<"$s"
  if [ "$uri" = "$MIRROR" ] && [ "$suite" = "$SUITE-updates" ]; then
    MIRROR_LINES+=("deb $MIRROR $SUITE-updates ${comps:-main}")
  fi
done

# Makes the sysroot of one architecture from the main archive, unless it is
# there already with the same packages.
make_sysroot() {
  local arch="$1" triplet="$2" sysroot="$3"
  local stamp="$sysroot/.mirsel-sysroot" wanted tmp include link target dir d
  wanted="$(printf '%s\n' "$arch" "$SUITE" "${ARM_PACKAGES[@]}")"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    return 0
  fi

  echo "Building the $arch sysroot in $sysroot from $SUITE"
  tmp="$sysroot.tmp"
  rm -rf "$tmp"
  include="$(IFS=,; echo "${ARM_PACKAGES[*]}")"
  mmdebstrap --quiet --variant=extract --architectures="$arch" --include="$include" \
    "$SUITE" "$tmp" "${MIRROR_LINES[@]}"

  # Nothing ran the packages' install scripts; the one thing the build needs
  # from them is symbolic links that resolve inside the sysroot. Absolute links
  # (libfoo.so -> /lib/...) would point into the host: make them relative.
  while IFS= read -r -d '' link; do
    target="$(readlink "$link")"
    case "$target" in /*) ;; *) continue ;; esac
    dir="$(realpath -e "$(dirname "$link")")"
    ln -snf "$(realpath -m -s --relative-to="$dir" "$tmp$target")" "$link"
  done < <(find "$tmp" -type l -print0)

  for d in "usr/lib/$triplet/pkgconfig" usr/include/SDL usr/include/gtest; do
    if [ ! -d "$tmp/$d" ]; then
      echo "arm-setup: the $arch sysroot lacks $d" >&2
      return 1
    fi
  done

  rm -rf "$sysroot"
  mv "$tmp" "$sysroot"
  printf '%s\n' "$wanted" >"$stamp"
  echo "$arch sysroot ready: $(du -sh "$sysroot" | cut -f1)"
}

pids=()
for arch in "$@"; do
  source scripts/arm-arch.sh "$arch"
  register_emulator "$QEMU"
  make_sysroot "$ARCH" "$TRIPLET" "${MIRSEL_ARM_SYSROOT:-$PWD/build-$ARCH-sysroot}" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit "$status"
