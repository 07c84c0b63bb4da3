#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# build.sh -- builds the game as a static web page into a folder that any web server serves
# as it is: index.html, the program (wobbler.js, wobbler.wasm), the data (wobbler.data), each of
# these three gzipped beside it, the icons and the licences. Needs emscripten (Debian's package
# of that name).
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

# The build names the site's files.
mapfile -t site <"$build/site-files.txt"
mkdir -p "$out"
for file in "${site[@]}"; do cp "$build/$file" "$out/$file"; done
# What a player's browser loads: the page, its icons and the gzipped copies of the program and
# the data (the plain files are for browsers that cannot unpack them), sent as they are by a
# host that compresses nothing; and the same gzipped, as a host that compresses sends them.
loaded=0 loadedGzip=0
for file in "${site[@]}"; do
  [[ $file == *.txt ]] && continue
  [[ -e $out/$file.gz ]] && continue
  loaded=$((loaded + $(wc -c <"$out/$file")))
  loadedGzip=$((loadedGzip + $(gzip -9 -c "$out/$file" | wc -c)))
done
echo "build.sh: the page is in $out; it loads $loaded bytes, $loadedGzip gzipped"
