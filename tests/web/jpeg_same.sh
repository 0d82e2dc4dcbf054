#!/usr/bin/env bash
# The browser build's libjpeg (scripts/web-libjpeg) decodes and encodes as the
# Linux build's does: jpeg_dump, built natively and with em++ against it, prints
# the same lines for photos of every kind made here with cjpeg (baseline,
# progressive, grey, arithmetic-coded, with restart markers, cut short).
# Usage: jpeg_same.sh NATIVE_JPEG_DUMP SOURCE_DIR WEB_LIBJPEG_DIR
# Exits 77 (skipped) when em++, node or the browser's libjpeg is not there.
set -euo pipefail
native=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") source_dir=$2 libjpeg=$3
skip() { echo "$1: the browser build's libjpeg is not checked"; exit 77; }
command -v em++ >/dev/null || skip "em++ is not installed"
command -v node >/dev/null || skip "node is not installed"
[ -f "$libjpeg/lib/libjpeg.a" ] || skip "no libjpeg in $libjpeg (scripts/web-libjpeg $libjpeg builds it)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NODE_PATH=/usr/share/nodejs

em++ -std=c++17 -O2 -fexceptions -Wall -Wextra -Werror -I"$libjpeg/include" "$source_dir/tests/web/jpeg_dump.cpp" \
  "$libjpeg/lib/libjpeg.a" -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1 -sENVIRONMENT=node -o "$work/dump.js"

# A picture with smooth areas, edges and fine detail, at a size no scale divides.
python3 - "$work/photo.ppm" <<'PY'
import math, sys
w, h = 997, 613
rows = bytearray()
for y in range(h):
    for x in range(w):
        r = int(127 + 127 * math.sin(x / 37.0) * math.cos(y / 23.0))
        g = (x * 255 // w) ^ ((y // 8) % 2 * 64)
        b = 255 if (x // 50 + y // 50) % 2 else int(128 + 100 * math.sin((x * y) / 900.0))
        rows += bytes((r & 255, g & 255, b & 255))
open(sys.argv[1], "wb").write(b"P6 %d %d 255\n" % (w, h) + rows)
PY
cjpeg -quality 85 -sample 2x2 "$work/photo.ppm" >"$work/baseline.jpg"
cjpeg -quality 70 -sample 2x1 -progressive "$work/photo.ppm" >"$work/progressive.jpg"
cjpeg -grayscale "$work/photo.ppm" >"$work/grey.jpg"
cjpeg -arithmetic -sample 1x1 "$work/photo.ppm" >"$work/arithmetic.jpg"
cjpeg -restart 3 -optimize "$work/photo.ppm" >"$work/restart.jpg"
head -c 40000 "$work/progressive.jpg" >"$work/cut.jpg"
photos=(baseline progressive grey arithmetic restart cut)
files=()
for p in "${photos[@]}"; do files+=("$p.jpg"); done

cd "$work"
"$native" "${files[@]}" >native.txt 2>/dev/null
node dump.js "${files[@]}" >browser.txt 2>/dev/null
lines=$(wc -l <native.txt)
[ "$lines" -eq $((${#photos[@]} * 12)) ] || { echo "FAIL: the native dump has $lines lines"; cat native.txt; exit 1; }
if ! cmp -s native.txt browser.txt; then
  echo "FAIL: the browser's libjpeg differs from Linux's (< Linux, > browser):"
  diff native.txt browser.txt | head -n 40
  exit 1
fi
echo "same $lines lines from both libjpeg builds"
