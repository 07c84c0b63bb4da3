#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# bench.sh -- what the game costs in the browser (headless Chromium on SwiftShader,
# tools/web/bench.mjs) and on the desktop (the same game under Xvfb on Mesa's software GL), in
# one run: processor time per second of play standing, walking into the wall and turning on the
# spot (the page at 1x and 2x device pixels); the page's first draw after navigation; and the
# time from a key press to what it changes, on the page and, where the desktop build has its
# playbench beside it (-DWOBBLER_TOOLS=ON), on the desktop
#
# Usage: bash tools/web/bench.sh SITE_DIR DESKTOP_PROGRAM [SECONDS] [BEFORE_SITE_DIR]
#   SITE_DIR from tools/web/build.sh; DESKTOP_PROGRAM the desktop build's wobbler (a release
#   build); BEFORE_SITE_DIR another build of the page, measured the same way in the same run
# The desktop figure is the game's own process (its frame-rate lines, its processor time); the X
# server's share is not counted. The browser's is every Chromium process, SwiftShader included.
# A bare page (a square moved across it every frame) gives the browser's own floor; a page of
# SDL and the GL emulation that draws a triangle (bench/webfloor.cpp), the first draw's.
set -euo pipefail
usage="usage: bench.sh SITE_DIR DESKTOP_PROGRAM [SECONDS] [BEFORE_SITE_DIR]"
site=${1:?$usage}
game=$(realpath "${2:?$usage}")
seconds=${3:-10}
before=${4:-}
root=$(cd "$(dirname "$0")/../.." && pwd)

node "$root/tools/web/bench.mjs" "$site" "$seconds" page
[ -n "$before" ] && node "$root/tools/web/bench.mjs" "$before" "$seconds" "page before"
node "$root/tools/web/bench.mjs" --bare "$seconds" "bare page" play

# The toolchain's own floor for the first draw: a page built as the game's is (SDL, the GL
# emulation, no WebGL extension turned on) that draws a triangle, timed as the game's page is.
floor=$(mktemp -d)
trap 'rm -rf "$floor"' EXIT
NODE_PATH=/usr/share/nodejs em++ -O3 -std=c++17 "$root/bench/webfloor.cpp" -o "$floor/wobbler.js" \
  -sLEGACY_GL_EMULATION=1 -lGL -lSDL -sENVIRONMENT=web -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
cat >"$floor/index.html" <<'PAGE'
<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>floor</title>
<style>html, body { margin: 0; height: 100%; background: #000; } canvas { display: block; }</style>
</head><body><canvas id="canvas"></canvas>
<script>window.Module = window.Module || {}; Module.canvas = document.getElementById('canvas');</script>
<script async src="wobbler.js"></script></body></html>
PAGE
node "$root/tools/web/bench.mjs" "$floor" "$seconds" "floor page" first

# One desktop case: the key (or none) held for the seconds, after the window is up and has the
# keyboard and the intro text has run out.
desktop_case() {
  local name=$1 key=$2
  WOBBLER_BENCH_GAME=$game WOBBLER_BENCH_KEY=$key WOBBLER_BENCH_SECONDS=$seconds \
    WOBBLER_BENCH_NAME=$name xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
    set -u
    out=$(mktemp)
    SDL_AUDIODRIVER=dummy stdbuf -oL "$WOBBLER_BENCH_GAME" >"$out" 2>/dev/null &
    pid=$!
    win=
    for _ in $(seq 200); do
      win=$(xdotool search --pid "$pid" --name "Wobbler adventure" 2>/dev/null | head -1) || true
      [ -n "$win" ] && break
      sleep 0.1
    done
    [ -n "$win" ] || { echo "bench.sh: the desktop game showed no window" >&2; kill $pid; exit 1; }
    xdotool windowfocus "$win" 2>/dev/null || true
    sleep 6
    cpu() { awk "{ print \$14 + \$15 }" "/proc/$pid/stat"; }
    [ "$WOBBLER_BENCH_KEY" != none ] && xdotool keydown "$WOBBLER_BENCH_KEY"
    sleep 0.5
    c0=$(cpu); t0=$(date +%s.%N); l0=$(wc -l <"$out")
    sleep "$WOBBLER_BENCH_SECONDS"
    c1=$(cpu); t1=$(date +%s.%N)
    [ "$WOBBLER_BENCH_KEY" != none ] && xdotool keyup "$WOBBLER_BENCH_KEY"
    fps=$(tail -n +"$((l0 + 1))" "$out" | awk "/ FPS\$/ { sum += \$(NF - 1); n++ } END { if (n) printf \"%.1f\", sum / n; else print \"?\" }")
    awk -v c="$((c1 - c0))" -v t0="$t0" -v t1="$t1" -v fps="$fps" -v name="$WOBBLER_BENCH_NAME" \
      "BEGIN { s = c / 100 / (t1 - t0); printf \"desktop %s: %s frames/s, %.3f processor s/s\\n\", name, fps, s }"
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    rm -f "$out"'
}
cd "$root"
desktop_case standing none
desktop_case "walking into the wall" Up
desktop_case turning Left

# The desktop's key to first changed pixel (Left, standing), from the game's own bench.
playbench=$(dirname "$game")/bench/playbench
if [ -x "$playbench" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$playbench" "$game" --replicates 1 \
    --samples 15 | sed -n '/^Standing: /,$p' | sed 's/^/desktop /'
else
  echo "desktop key to first changed pixel: no $playbench (configure with -DWOBBLER_TOOLS=ON)"
fi
