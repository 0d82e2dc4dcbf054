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
# Noise compresses badly: a 1000 x 1000 noise picture at quality 92 is about 1 MB.
python3 - "$work/noise.ppm" <<'PY'
import os, sys
w = h = 1000
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (w, h))
    f.write(os.urandom(w * h * 3))
PY
cjpeg -quality 92 "$work/noise.ppm" > "$work/photo.jpg"
for i in $(seq -w 1 50); do cp "$work/photo.jpg" "$work/photos/photo$i.jpg"; done
total=$(du -cb "$work"/photos/*.jpg | tail -1 | cut -f1)
echo "50 photos, $((total / 1000)) kB in all"

# Removing the previous run's output is preparation, not part of the time.
clear_pdf="rm -f $work/photos.pdf"
clear_folder="rm -rf $work/photos_back"
to_pdf="$combine $work/photos"
back="$combine $work/photos_back.pdf"
cat_all="cat $work/photos/*.jpg > $work/cat.out"
cat_back="cat $work/cat.out > $work/cat.back"

eval "$to_pdf"
cp "$work/photos.pdf" "$work/photos_back.pdf"  # taken apart into photos_back/
cat $work/photos/*.jpg > $work/cat.out
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 1 --runs "$runs" \
    -p "$clear_pdf" -n "combine folder -> pdf" "$to_pdf" \
    -p "$clear_folder" -n "combine pdf -> folder" "$back" \
    -p "rm -f $work/cat.out" -n "cat photos > one file" "$cat_all" \
    -p "rm -f $work/cat.back" -n "cat one file > another" "$cat_back"
else
  time_it() {  # name, preparation, command: mean wall time of the command over $runs runs
    local name=$1 prepare=$2 cmd=$3 total=0 start end
    for _ in $(seq "$runs"); do
      eval "$prepare"
      start=$(date +%s.%N)
      eval "$cmd"
      end=$(date +%s.%N)
      total=$(echo "$total + $end - $start" | bc -l)
    done
    printf '%-24s %8.1f ms\n' "$name" "$(echo "$total * 1000 / $runs" | bc -l)"
  }
  time_it "combine folder -> pdf" "$clear_pdf" "$to_pdf"
  time_it "combine pdf -> folder" "$clear_folder" "$back"
  time_it "cat photos > one file" "rm -f $work/cat.out" "$cat_all"
  time_it "cat one file > another" "rm -f $work/cat.back" "$cat_back"
fi
