#!/usr/bin/env bash
# Times combine on a folder of 50 photographs of about 1 MB each, and back again,
# against cat of the same files (the cost of reading and writing the bytes alone).
# Usage: bench/combine.sh [runs]   (needs a build in build/; uses hyperfine if present)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
combine="$root/build/bin/combine"
runs=${1:-5}
[ -x "$combine" ] || { echo "build first: cmake -S . -B build -G Ninja && ninja -C build" >&2; exit 1; }
command -v cjpeg >/dev/null || { echo "needs cjpeg (libjpeg-turbo-progs)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/photos"
# Noise compresses badly: a 1000 x 1000 noise picture at quality 75 is about 1 MB.
python3 - "$work/noise.ppm" <<'PY'
import os, sys
w = h = 1000
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (w, h))
    f.write(os.urandom(w * h * 3))
PY
cjpeg -quality 75 "$work/noise.ppm" > "$work/photo.jpg"
for i in $(seq -w 1 50); do cp "$work/photo.jpg" "$work/photos/photo$i.jpg"; done
total=$(du -cb "$work"/photos/*.jpg | tail -1 | cut -f1)
echo "50 photos, $((total / 1000000)) MB in all"

to_pdf="rm -f $work/photos.pdf; $combine $work/photos"
back="rm -rf $work/photos_back; $combine $work/photos_back.pdf"
cat_all="cat $work/photos/*.jpg > $work/cat.out"
cat_back="cat $work/cat.out > $work/cat.back"

eval "$to_pdf"
cp "$work/photos.pdf" "$work/photos_back.pdf"  # taken apart into photos_back/
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 1 --runs "$runs" \
    -n "combine folder -> pdf" "$to_pdf" \
    -n "combine pdf -> folder" "$back" \
    -n "cat photos > one file" "$cat_all" \
    -n "cat one file > another" "$cat_back"
else
  time_it() {  # name, command: mean wall time over $runs runs
    local name=$1 cmd=$2 start end
    eval "$cmd"  # warm-up
    start=$(date +%s.%N)
    for _ in $(seq "$runs"); do eval "$cmd"; done
    end=$(date +%s.%N)
    printf '%-24s %8.1f ms\n' "$name" "$(echo "($end - $start) * 1000 / $runs" | bc -l)"
  }
  time_it "combine folder -> pdf" "$to_pdf"
  time_it "combine pdf -> folder" "$back"
  time_it "cat photos > one file" "$cat_all"
  time_it "cat one file > another" "$cat_back"
fi
