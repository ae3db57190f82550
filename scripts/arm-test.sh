#!/usr/bin/env bash
# Cross-builds Mirsel for ARM Linux, Debian armel (32-bit) or arm64 (64-bit),
# in build-<arch> and runs the test suite under qemu user-mode emulation.
# Arguments after the architecture go to ctest (e.g. -R to choose tests).
#   bash scripts/arm-test.sh armel|arm64 [ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/arm-arch.sh "${1:-}"
shift
bash scripts/arm-setup.sh "$ARCH"
JOBS=$(nproc)
SYSROOT="${MIRSEL_ARM_SYSROOT:-$PWD/build-$ARCH-sysroot}"
BUILD="build-$ARCH"
TOOLCHAIN="$PWD/cmake/$ARCH-toolchain.cmake"

# The toolchain files seed cached flags: start afresh when one has changed.
fresh=()
for f in "$TOOLCHAIN" cmake/arm-toolchain.cmake; do
  if [ "$BUILD/CMakeCache.txt" -ot "$f" ]; then fresh=(--fresh); fi
done
# Optimised as the native build is, without its debug information: that is a
# fifth of the compile time.
cmake "${fresh[@]}" -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DMIRSEL_ARM_SYSROOT="$SYSROOT" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DMIRSEL_BENCH=OFF -DMIRSEL_FUZZ=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS"
# Some tests start ARM programs themselves (death tests, the picture generator,
# the built program); those need the emulator registered with binfmt_misc.
# Where the machine does not allow that, they are left out, and said so.
EXCLUDE=()
if ! grep -qx enabled "/proc/sys/fs/binfmt_misc/$QEMU" 2>/dev/null; then
  echo "arm-test: $QEMU is not registered with binfmt_misc here;" \
    "leaving out the tests that start $ARCH programs themselves" >&2
  EXCLUDE=(-E 'DeathTest|^Program\.|GeneratorRejectsMalformedPixelArt')
fi
# The random-input tests replay fixed seeds for a set number of passes. On
# the emulated 32-bit processor they would take half the suite's time (three
# times what they take on arm64): armel replays the first fifth of the same
# input sequences, which the native and arm64 runs play whole.
if [ "$ARCH" = armel ]; then export MIRSEL_RANDOM_PASSES="${MIRSEL_RANDOM_PASSES:-10000}"; fi
# Emulation is several times slower than native: allow for it.
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" --timeout 600 "${EXCLUDE[@]}" "$@")
