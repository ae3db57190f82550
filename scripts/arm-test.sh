#!/usr/bin/env bash
# Cross-builds Mirsel for 32-bit ARM Linux (Debian armel) in build-arm and runs
# the test suite under qemu-arm user-mode emulation.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/arm-setup.sh
JOBS=$(nproc)
SYSROOT="${MIRSEL_ARM_SYSROOT:-$PWD/build-arm-sysroot}"

# The toolchain file seeds cached flags: start afresh when it has changed.
fresh=()
if [ build-arm/CMakeCache.txt -ot cmake/armel-toolchain.cmake ]; then fresh=(--fresh); fi
cmake "${fresh[@]}" -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/armel-toolchain.cmake" \
  -DMIRSEL_ARM_SYSROOT="$SYSROOT" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRSEL_BENCH=OFF -DMIRSEL_FUZZ=OFF >/dev/null
cmake --build build-arm -j "$JOBS"
# Emulation is several times slower than native: allow for it.
# Some tests start ARM programs themselves (death tests, the picture generator,
# the built program); those need qemu-arm registered with binfmt_misc. Where
# the machine does not allow that, they are left out, and said so.
EXCLUDE=()
if ! grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-arm 2>/dev/null; then
  echo "arm-test: qemu-arm is not registered with binfmt_misc here;" \
    "leaving out the tests that start ARM programs themselves" >&2
  EXCLUDE=(-E 'DeathTest|^Program\.|GeneratorRejectsMalformedPixelArt')
fi
(cd build-arm && ctest --output-on-failure -j "$JOBS" --timeout 600 "${EXCLUDE[@]}")
