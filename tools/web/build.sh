#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# build.sh -- builds the game as a static web page into a folder that any web server serves
# as it is: index.html, the program (wobbler.js, wobbler.wasm), the data (wobbler.data) and the
# icons. Needs emscripten (Debian's package of that name).
#
# Usage: bash tools/web/build.sh OUTDIR
#   WOBBLER_WEB_BUILD  the CMake build folder (default: build-web in the checkout)
set -euo pipefail
out=${1:?usage: build.sh OUTDIR}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${WOBBLER_WEB_BUILD:-$root/build-web}

command -v em++ >/dev/null || {
  echo "build.sh: no em++ on PATH (Debian: apt-get install emscripten)" >&2
  exit 1
}
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"

site=(index.html wobbler.js wobbler.wasm wobbler.data favicon.ico wobbler-32.png wobbler-256.png)
mkdir -p "$out"
for file in "${site[@]}"; do cp "$build/$file" "$out/$file"; done
total=0
for file in "${site[@]}"; do total=$((total + $(gzip -9 -c "$out/$file" | wc -c))); done
echo "build.sh: the page is in $out: $(du -cb "${site[@]/#/$out/}" | tail -1 | cut -f1) bytes," \
  "$total gzipped"
