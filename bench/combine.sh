#!/usr/bin/env bash
# How near the copy limit the programs that copy bytes run: each measurement
# against cat (or cp -r) of the same bytes, in pairs through bench/paired.py
# (order alternating, the median of the per-pair ratios of wall and CPU time).
#   combine, a folder of 50 and of 300 camera photos (4000 x 3000, about 3 MB)
#     into one document / cat of the photos into one file
#   combine, a folder of 300 replacing its earlier document (flushed first) /
#     the same writing it anew (no flush): what the flush costs
#   combine, taking the document of 50 apart / cp -r of the 50 photos
#   folio, the 50 photos in one run / cat of the 50 into one file
#   veil, hiding 100 MB and 512 MB / cat of the file; restoring 100 MB / cat
# then the peak memory of combine on 300 photos, taking the 50 apart and veil
# hiding 512 MB (goal: under 8 MB).
# Usage: bench/combine.sh [PAIRS]          (default 11; needs a build in build/)
#        BENCH_BIN=DIR bench/combine.sh     times the programs in DIR instead
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
pairs=${1:-11}
bin=${BENCH_BIN:-$root/build/bin}
for program in folio combine veil; do
  [ -x "$bin/$program" ] || { echo "$bin/$program is missing: build first" >&2; exit 1; }
done

# ---- The files, made once and kept in build/bench-cache/copies.
cache=$root/build/bench-cache
camera=$(bench/camera-photos)
for size in 100 512; do
  [ -s "$cache/copies/secret_$size.bin" ] || head -c "$((size * 1000000))" /dev/urandom >"$cache/copies/secret_$size.bin"
done

work=$(mktemp -d "$cache/copies/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{photos50,photos300,folio,apart,hide,restore}
for n in $(seq -w 1 300); do
  cp "$camera/photo_$n.jpg" "$work/photos300/"
  [ "$n" -le 50 ] && cp "$camera/photo_$n.jpg" "$work/photos50/" && cp "$camera/photo_$n.jpg" "$work/folio/"
done
for size in 100 512; do cp "$cache/copies/secret_$size.bin" "$work/hide/"; done
"$bin/combine" "$work/photos50" </dev/null
cp "$work/photos50.pdf" "$work/apart/album.pdf"
"$bin/veil" "$work/hide/secret_100.bin" </dev/null
cp "$work/hide/secret_100.pdf" "$work/restore/secret_100.pdf"
echo "photos: $(du -sb "$work/photos50" | cut -f1) bytes in 50, $(du -sb "$work/photos300" | cut -f1) in 300"
echo "programs: $bin; machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

records=$work/records.jsonl
pair() {  # pair LABEL GOAL OURS OURS_PREPARE THEIRS THEIRS_PREPARE
  python3 bench/paired.py pair --record "$records" --log "$work/log.txt" --pairs "$pairs" --label "$1" \
    ${2:+--goal "$2"} --ours "$3" --ours-prepare "$4" --theirs "$5" --theirs-prepare "$6"
}
for n in 50 300; do
  pair "combine folder of $n / cat of the photos" "wall<=0.95" \
    "$bin/combine $work/photos$n" "rm -f $work/photos$n.pdf" \
    "cat $work/photos$n/*.jpg >$work/cat.bin" "rm -f $work/cat.bin"
done
# What flushing costs: a document that replaces an earlier one is flushed to the
# disk before the move (and its folder after); one written anew is not.
pair "combine folder of 300 replacing its document, flushed / writing it anew" "" \
  "$bin/combine $work/photos300" "test -e $work/photos300.pdf || $bin/combine $work/photos300" \
  "$bin/combine $work/photos300" "rm -f $work/photos300.pdf"
pair "combine taking apart / cp -r of the photos" "wall<=1.0" \
  "$bin/combine $work/apart/album.pdf" "rm -rf $work/apart/album" \
  "cp -r $work/photos50 $work/cp-album" "rm -rf $work/cp-album"
pair "folio 50 in one run / cat of the 50 into one file" "wall<=1.0" \
  "$bin/folio $work/folio/*.jpg" "rm -f $work/folio/*.pdf" \
  "cat $work/folio/*.jpg >$work/cat.bin" "rm -f $work/cat.bin"
for size in 100 512; do
  pair "veil hiding $size MB / cat" "wall<=1.3" \
    "$bin/veil $work/hide/secret_$size.bin" "rm -f $work/hide/secret_$size.pdf" \
    "cat $work/hide/secret_$size.bin >$work/cat.bin" "rm -f $work/cat.bin"
done
pair "veil restoring 100 MB / cat" "wall<=1.15" \
  "$bin/veil $work/restore/secret_100.pdf" "rm -f $work/restore/secret_100.bin" \
  "cat $work/hide/secret_100.bin >$work/cat.bin" "rm -f $work/cat.bin"
# Peak memory of each copy on the largest inputs: the blocks, not the bytes copied.
peak() {  # peak LABEL PREPARE COMMAND...
  local label=$1 prepare=$2
  shift 2
  python3 bench/paired.py single --record "$records" --log "$work/log.txt" --label "$label" --goal "peak<8" \
    --prepare "$prepare" -- "$@"
}
peak "combine, folder of 300, peak memory" "rm -f $work/photos300.pdf" "$bin/combine" "$work/photos300"
peak "combine, taking apart the 50, peak memory" "rm -rf $work/apart/album" "$bin/combine" "$work/apart/album.pdf"
peak "veil, hiding 512 MB, peak memory" "rm -f $work/hide/secret_512.pdf" "$bin/veil" "$work/hide/secret_512.bin"
echo
python3 bench/paired.py table "$records"
