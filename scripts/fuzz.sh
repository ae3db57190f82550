#!/usr/bin/env bash
# Builds the pack reader's fuzz target with clang (libFuzzer, ASan, UBSan)
# into build-fuzz/ and runs it for a bounded time: scripts/fuzz.sh [seconds].
# Exits non-zero when the fuzzer finds a crash, a leak or a sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN="${1:-60}"
OUT=build-fuzz

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is missing (scripts/setup.sh installs it)" >&2; exit 1; }
mkdir -p "$OUT/corpus" "$OUT/artifacts"

clang++ -std=c++17 -g -O1 -Wall -Wextra -I. \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  engine/pack.cpp tests/fuzz/pack_fuzz.cpp -o "$OUT/pack_fuzz"

# Seed corpus: a valid two-entry pack, and the same pack cut inside its data.
python3 - "$OUT/corpus" <<'PY'
import struct, sys
def entry(name, data):
    return name.encode().ljust(256, b"\0") + struct.pack("<I", len(data)) + data
pack = b"ESP\0" + struct.pack("<I", 2) + entry("icon.bmp", b"BM" + bytes(range(40))) + entry("beep.wav", b"RIFF\0\0\0\0WAVE")
open(sys.argv[1] + "/two_entries.esp", "wb").write(pack)
open(sys.argv[1] + "/cut.esp", "wb").write(pack[:-5])
PY

TMPDIR="$(mktemp -d)"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
"$OUT/pack_fuzz" -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -timeout=10 \
  -artifact_prefix="$OUT/artifacts/" "$OUT/corpus"
