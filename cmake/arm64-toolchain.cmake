# Cross build for 64-bit ARM Linux (Debian arm64: ARMv8-A, AArch64). The
# Cortex-A53 model is the ARMv8.0 core of many handhelds; it keeps the
# emulator from offering later extensions (and from emulating pointer
# authentication, which costs time for nothing here).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(MIRSEL_ARM_ARCH arm64)
set(MIRSEL_ARM_TRIPLET aarch64-linux-gnu)
set(MIRSEL_ARM_QEMU qemu-aarch64)
set(MIRSEL_ARM_QEMU_CPU cortex-a53)
include("${CMAKE_CURRENT_LIST_DIR}/arm-toolchain.cmake")
