# Sourced by scripts/arm-setup.sh and scripts/arm-test.sh with the Debian
# architecture to cross-build for: sets ARCH, TRIPLET (the GNU triplet of its
# compiler and library folder) and QEMU (its user-mode emulator, which is also
# the name of its binfmt_misc entry).
case "${1:-}" in
  armel) TRIPLET=arm-linux-gnueabi QEMU=qemu-arm ;;
  arm64) TRIPLET=aarch64-linux-gnu QEMU=qemu-aarch64 ;;
  *)
    echo "usage: $(basename "$0") armel|arm64" >&2
    exit 2
    ;;
esac
ARCH="$1"
