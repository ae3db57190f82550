# Cross build for ARM Linux against the sysroot that scripts/arm-setup.sh
# makes; included by armel-toolchain.cmake and arm64-toolchain.cmake, which set
# the architecture, its triplet and its emulator. Binaries built here (tests,
# the picture generator) run under qemu user-mode emulation.
set(CMAKE_SYSTEM_NAME Linux)

if(NOT MIRSEL_ARM_SYSROOT)
  set(MIRSEL_ARM_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build-${MIRSEL_ARM_ARCH}-sysroot")
endif()
get_filename_component(MIRSEL_ARM_SYSROOT "${MIRSEL_ARM_SYSROOT}" ABSOLUTE)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MIRSEL_ARM_SYSROOT)

set(CMAKE_C_COMPILER ${MIRSEL_ARM_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${MIRSEL_ARM_TRIPLET}-g++)
set(CMAKE_SYSROOT "${MIRSEL_ARM_SYSROOT}")
set(CMAKE_LIBRARY_ARCHITECTURE ${MIRSEL_ARM_TRIPLET})
# -Wno-psabi drops GCC's notes about calling-convention changes in earlier GCC
# releases, which matter only when linking with code built by older compilers.
set(CMAKE_C_FLAGS_INIT "-Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# Headers, libraries and CMake packages come only from the sysroot; build
# tools from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the sysroot's .pc files and prefixes their paths.
set(ENV{PKG_CONFIG_LIBDIR}
  "${MIRSEL_ARM_SYSROOT}/usr/lib/${MIRSEL_ARM_TRIPLET}/pkgconfig:${MIRSEL_ARM_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${MIRSEL_ARM_SYSROOT}")
set(ENV{PKG_CONFIG_PATH} "")

# ctest, test discovery and build-time generators run ARM binaries through
# this. The settings travel as environment so that ARM programs the tests
# start themselves (death tests re-run the test binary) reach the same
# sysroot and processor model through the binfmt_misc entry that
# scripts/arm-setup.sh registers.
set(CMAKE_CROSSCOMPILING_EMULATOR
  /usr/bin/env;QEMU_LD_PREFIX=${MIRSEL_ARM_SYSROOT};QEMU_CPU=${MIRSEL_ARM_QEMU_CPU};${MIRSEL_ARM_QEMU})
