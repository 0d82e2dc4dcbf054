#!/usr/bin/env bash
# scripts/package-win gives the same archive, byte for byte, from two build
# folders at two times: once packing the Windows build the other tests run, and
# once, seconds later, from a fresh build without tests in a folder of its own.
# Neither the clock nor a build folder's path may reach the archive. The fresh
# folder starts with the cache a failed configure of another tree left behind
# (no build.ninja), which package-win must configure afresh, without Wine.
# Usage: windows_archive_reproducible.sh SOURCE_DIR WINDOWS_BUILD_DIR
# Exits 77 (skipped) when the Windows build is not there.
set -euo pipefail
source_dir=$1 win_build=$2
[ -x "$win_build/bin/folio.exe" ] || { echo "no Windows programs in $win_build: build them first"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/fresh"
printf 'CMAKE_HOME_DIRECTORY:INTERNAL=/a/tree/that/is/gone\n' >"$work/fresh/CMakeCache.txt"

WIN_BUILD_DIR=$win_build DIST_DIR=$work/first "$source_dir/scripts/package-win" >/dev/null
sleep 2
WIN_BUILD_DIR=$work/fresh DIST_DIR=$work/second "$source_dir/scripts/package-win" >/dev/null ||
  fail "package-win did not recover from the failed configure's cache"
if grep -q '^WINE_PROGRAM' "$work/fresh/CMakeCache.txt"; then fail "the build without tests looked for Wine"; fi

zip_name=$(cd "$work/first" && ls -- *.zip)
cmp "$work/first/$zip_name" "$work/second/$zip_name" ||
  fail "two archives of the same sources differ: $(unzip -v "$work/first/$zip_name"; unzip -v "$work/second/$zip_name")"

for dist in first second; do
  [ "$(cat "$work/$dist/SHA256SUMS")" = "$(cd "$work/$dist" && sha256sum "$zip_name")" ] ||
    fail "$dist/SHA256SUMS is not the archive's sum by its bare name: $(cat "$work/$dist/SHA256SUMS")"
  (cd "$work/$dist" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c rejects $dist/SHA256SUMS"
done

unzip -q "$work/second/$zip_name" -d "$work/unpacked"
for exe in "$work"/unpacked/*/*.exe; do
  text=$(strings -a "$exe"; strings -a -el "$exe")  # ASCII and UTF-16
  for path in "$work" "$win_build" "$source_dir"; do
    if grep -qF "$path" <<<"$text"; then fail "$(basename "$exe") holds the path $path"; fi
  done
done
echo "the same archive twice: $(cat "$work/first/SHA256SUMS")"
