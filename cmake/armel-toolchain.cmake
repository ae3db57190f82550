# Cross build for 32-bit ARM Linux (Debian armel: ARMv5TE, EABI soft-float).
# The ARM926 model keeps the code run under emulation to the ARMv5TE
# instruction set.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(MIRSEL_ARM_ARCH armel)
set(MIRSEL_ARM_TRIPLET arm-linux-gnueabi)
set(MIRSEL_ARM_QEMU qemu-arm)
set(MIRSEL_ARM_QEMU_CPU arm926)
include("${CMAKE_CURRENT_LIST_DIR}/arm-toolchain.cmake")
