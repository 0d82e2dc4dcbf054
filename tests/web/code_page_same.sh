#!/usr/bin/env bash
# Runs two builds of code_page_dump and requires the same lines from both: the
# first over the Linux converter, the second over the CP932 tables, either a
# native program or one compiled here with em++ and run under node.
# Usage: code_page_same.sh REFERENCE_DUMP OTHER_DUMP
#        code_page_same.sh REFERENCE_DUMP --emscripten SOURCE_DIR TABLE_DIR
# Exits 77 (skipped) when em++ or node is missing.
set -euo pipefail
reference=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$2" = --emscripten ]; then
  source_dir=$3 table_dir=$4
  command -v em++ >/dev/null || { echo "em++ is not installed: the browser build's converter is not checked"; exit 77; }
  command -v node >/dev/null || { echo "node is not installed: the browser build's converter is not checked"; exit 77; }
  export NODE_PATH=/usr/share/nodejs
  # As the browser build compiles (32-bit sizes, exceptions), the wasm inside the .js.
  em++ -std=c++17 -O2 -fexceptions -Wall -Wextra -Werror -I"$source_dir" -I"$source_dir/platform" -I"$table_dir" \
    "$source_dir/tests/web/code_page_dump.cpp" "$source_dir/platform/code_page_web.cpp" -sSINGLE_FILE=1 -sENVIRONMENT=node -o "$work/dump.js"
  other=(node "$work/dump.js")
else
  other=("$2")
fi

"$reference" >"$work/reference.txt"
"${other[@]}" >"$work/other.txt"
lines=$(wc -l <"$work/reference.txt")
[ "$lines" -gt 130000 ] || { echo "FAIL: the reference dump has only $lines lines"; exit 1; }
if ! cmp -s "$work/reference.txt" "$work/other.txt"; then
  echo "FAIL: the tables convert differently from the Linux converter (< Linux, > tables):"
  diff "$work/reference.txt" "$work/other.txt" | head -n 40
  exit 1
fi
echo "same $lines lines from both converters"
