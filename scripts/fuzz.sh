#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) into
# build-fuzz/ and runs each for a bounded time:
#   scripts/fuzz.sh [seconds [target...]]
# Targets: pack (the pack reader), settings (the settings file reader) and
# picture (the slot-file loader); all three by default. Exits non-zero when a fuzzer finds a crash, a hang, a leak or a
# sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN="${1:-60}"
shift || true
TARGETS=("${@:-pack settings picture}")
OUT=build-fuzz

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is missing (scripts/setup.sh installs it)" >&2; exit 1; }
mkdir -p "$OUT/artifacts"

FLAGS=(-std=c++17 -g -O1 -Wall -Wextra -I. -D_FILE_OFFSET_BITS=64
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
clang++ "${FLAGS[@]}" engine/pack.cpp tests/fuzz/pack_fuzz.cpp -o "$OUT/pack_fuzz"
# shellcheck disable=SC2046
clang++ "${FLAGS[@]}" $(pkg-config --cflags tinyxml) engine/settings.cpp tests/fuzz/settings_fuzz.cpp \
  $(pkg-config --libs tinyxml) -o "$OUT/settings_fuzz"
# shellcheck disable=SC2046
clang++ "${FLAGS[@]}" $(pkg-config --cflags sdl SDL_image libpng) imagefiles/file_checks.cpp \
  imagefiles/image_header.cpp imagefiles/png_reader.cpp imagefiles/bmp_reader.cpp tests/fuzz/picture_fuzz.cpp \
  $(pkg-config --libs sdl SDL_image libpng) \
  -o "$OUT/picture_fuzz"

# Seed corpora: a valid two-entry pack and the same pack cut inside its data;
# settings files as the program makes and reads them; small pictures of the
# formats the loader reads.
rm -rf "$OUT/corpus" && mkdir -p "$OUT/corpus/pack" "$OUT/corpus/settings" "$OUT/corpus/picture"
python3 - "$OUT/corpus" <<'PY'
import struct, sys, zlib
root = sys.argv[1]
def put(kind, name, data):
    open(f"{root}/{kind}/{name}", "wb").write(data)

def entry(name, data):
    return name.encode().ljust(256, b"\0") + struct.pack("<I", len(data)) + data
pack = b"ESP\0" + struct.pack("<I", 2) + entry("icon.bmp", b"BM" + bytes(range(40))) + entry("beep.wav", b"RIFF\0\0\0\0WAVE")
put("pack", "two_entries.esp", pack)
put("pack", "cut.esp", pack[:-5])

put("settings", "full.xml", b'<?xml version="1.0" ?>\n<settings>\n'
    b'  <option name="cursorSpeedTime" value="300" />\n  <option name="newImageSpeed" value="60" />\n'
    b'  <option name="newImageWidth" value="320" />\n  <option name="jukeboxFolder" value="./jukebox" />\n'
    b'</settings>\n')
put("settings", "odd.xml", b'<!-- c --><s><![CDATA[<x>]]><o name="a&amp;b" value=\'1>2\'/><g><o/></g></s>\r\n<?pi ?>')

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\0" + bytes(range(3 * 5)) for _ in range(4))
put("picture", "rgb.png", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 5, 4, 8, 2, 0, 0, 0))
    + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
# 3x3 interlaced: the seven passes' rows (empty passes have none).
passes = [1, 1, 2, 1, 1, 3]  # pixels a row: passes 1, 4, 5 (two rows), 6, 7
inter = b"".join(b"\0" + bytes(range(3 * n)) for n in passes)
put("picture", "interlaced.png", b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 3, 3, 8, 2, 0, 0, 1))
    + chunk(b"IDAT", zlib.compress(inter)) + chunk(b"IEND", b""))
pixels = b"".join(bytes(range(15)) + b"\0" for _ in range(4))
put("picture", "rgb.bmp", b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    + struct.pack("<IiiHHIIiiII", 40, 5, 4, 1, 24, 0, len(pixels), 2835, 2835, 0, 0) + pixels)
put("picture", "grey.gif", b"GIF89a\x04\x00\x02\x00\x81\x00\x00" + bytes(12) + b"!\xfe\x02hi\x00"
    + b",\x00\x00\x00\x00\x04\x00\x02\x00\x00\x02\x02\x04\x01\x00;")
def seg(marker, data):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(data) + 2) + data
one = b"\x01" + bytes(15) + b"\x00"
put("picture", "grey.jpg", b"\xff\xd8" + seg(0xDB, b"\x00" + b"\x01" * 64)
    + seg(0xC0, b"\x08" + struct.pack(">HH", 8, 16) + b"\x01\x01\x11\x00")
    + seg(0xC4, b"\x00" + one) + seg(0xC4, b"\x10" + one) + seg(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    + bytes(4) + b"\xff\xd9")
put("picture", "rgb.ppm", b"P6\n# c\n3 2\n255\n" + bytes(range(18)))
put("picture", "two.xpm", b'/* XPM */\nstatic char *p[] = {\n"3 2 2 1",\n"a c #000000",\n"b c #ff0000",\n"aba",\n"bab"\n};\n')
put("picture", "gimp.xcf", b"gimp xcf file\0" + struct.pack(">IIIIIIII", 2, 2, 0, 0, 0, 0, 0, 0))
PY

TMPDIR="$(mktemp -d)"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
# A fixed seed keeps a run of the same length repeatable.
# shellcheck disable=SC2068
for target in ${TARGETS[@]}; do
  case "$target" in
    pack) MAX_LEN=4096 ;;
    settings) MAX_LEN=8192 ;;
    picture) MAX_LEN=16384 ;;
  esac
  # A fixed seed and, where MAX_RUNS is set (CI sets it), a cap on the runs
  # as well as the time: the same inputs on a fast machine as on a slow one.
  echo "== fuzzing: $target for ${SECONDS_TO_RUN}s${MAX_RUNS:+ or $MAX_RUNS runs}"
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  "$OUT/${target}_fuzz" -seed=1 -max_total_time="$SECONDS_TO_RUN" ${MAX_RUNS:+-runs="$MAX_RUNS"} \
    -max_len="$MAX_LEN" -timeout=10 \
    -rss_limit_mb=1024 -artifact_prefix="$OUT/artifacts/${target}-" "$OUT/corpus/$target"
done
