#!/usr/bin/env bash
# Times the JPEG header reader on two inputs made to cost far more than their
# size, against cat of the same file (the cost of reading the bytes alone):
#   - folio on markers.jpg: a start-of-image marker and ten million 0xFF 0x01
#     markers without length (20 MB), no frame;
#   - combine and index on a folder holding zeros.jpg, a sparse file of 2 GB of
#     zero bytes (no start-of-image marker), beside one real photo.
# Each program should stay within 2 x cat; the script prints the ratios.
#
# Usage: bench/hostile_headers.sh [RUNS]       (needs a build in build/; hyperfine)
#        BENCH_BIN=DIR bench/hostile_headers.sh  times the programs in DIR instead
#        BENCH_WARMUP=0 skips the warm-up run (for a slow older build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-3}
warmup=${BENCH_WARMUP:-1}
bin=${BENCH_BIN:-$root/build/bin}
for program in folio combine index; do
  [ -x "$bin/$program" ] || { echo "$bin/$program is missing: build first" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "needs hyperfine" >&2; exit 1; }
command -v cjpeg >/dev/null || { echo "needs cjpeg (libjpeg-turbo-progs)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/photos"
python3 - "$work/markers.jpg" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    f.write(b"\xff\xd8" + b"\xff\x01" * 10_000_000)
PY
truncate -s 2G "$work/photos/zeros.jpg"
python3 - "$work/small.ppm" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n64 48\n255\n" + bytes(range(256)) * 36)
PY
cjpeg -quality 90 "$work/small.ppm" > "$work/photos/photo.jpg"
ls -ls "$work/markers.jpg" "$work/photos"

# folio and combine report the unreadable file and exit 1: that is expected here.
hyperfine --warmup "$warmup" --runs "$runs" -i --export-json "$work/times.json" \
  -p "rm -f $work/photos.pdf $work/photos/index.pdf" \
  -n "cat markers.jpg" "cat $work/markers.jpg > /dev/null" \
  -n "folio markers.jpg" "$bin/folio $work/markers.jpg" \
  -n "cat zeros.jpg" "cat $work/photos/zeros.jpg > /dev/null" \
  -n "combine folder" "$bin/combine $work/photos" \
  -n "index folder" "$bin/index $work/photos" \
  2>&1 | grep -v "^ *Warning\|non-zero exit code" || true

python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
def line(name, base):
    ratio = r[name] / r[base]
    print(f"{name:20s} {r[name]*1000:10.1f} ms  {ratio:6.2f} x {base}  {'ok' if ratio <= 2 else 'OVER 2 x'}")
print(f"{'cat markers.jpg':20s} {r['cat markers.jpg']*1000:10.1f} ms")
line("folio markers.jpg", "cat markers.jpg")
print(f"{'cat zeros.jpg':20s} {r['cat zeros.jpg']*1000:10.1f} ms")
line("combine folder", "cat zeros.jpg")
line("index folder", "cat zeros.jpg")
PY
