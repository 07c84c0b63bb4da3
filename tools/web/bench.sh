#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# bench.sh -- the game's frame rate and processor time in the browser (headless Chromium on
# SwiftShader, tools/web/bench.mjs) and on the desktop (the same game under Xvfb on Mesa's
# software GL), in one run, each with the hero turning on the spot and walking into the wall
#
# Usage: bash tools/web/bench.sh SITE_DIR DESKTOP_PROGRAM [SECONDS]
#   SITE_DIR from tools/web/build.sh; DESKTOP_PROGRAM the desktop build's wobbler
# The desktop figure is the game's own process (its frame-rate lines, its processor time); the X
# server's share is not counted. The browser's is every Chromium process, SwiftShader included.
set -euo pipefail
site=${1:?usage: bench.sh SITE_DIR DESKTOP_PROGRAM [SECONDS]}
game=$(realpath "${2:?usage: bench.sh SITE_DIR DESKTOP_PROGRAM [SECONDS]}")
seconds=${3:-10}
root=$(cd "$(dirname "$0")/../.." && pwd)

node "$root/tools/web/bench.mjs" "$site" "$seconds"

# One desktop case: the key held for the seconds, after the window is up and has the keyboard.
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
    sleep 1
    cpu() { awk "{ print \$14 + \$15 }" "/proc/$pid/stat"; }
    xdotool keydown "$WOBBLER_BENCH_KEY"
    c0=$(cpu); t0=$(date +%s.%N); l0=$(wc -l <"$out")
    sleep "$WOBBLER_BENCH_SECONDS"
    c1=$(cpu); t1=$(date +%s.%N)
    xdotool keyup "$WOBBLER_BENCH_KEY"
    fps=$(tail -n +"$((l0 + 1))" "$out" | awk "/ FPS\$/ { sum += \$(NF - 1); n++ } END { if (n) printf \"%.1f\", sum / n; else print \"?\" }")
    awk -v c="$((c1 - c0))" -v t0="$t0" -v t1="$t1" -v fps="$fps" -v name="$WOBBLER_BENCH_NAME" \
      "BEGIN { s = c / 100 / (t1 - t0); printf \"desktop %s: %s frames/s, %.2f processor s/s, %.1f processor ms a frame\\n\", name, fps, s, (fps > 0 ? 1000 * s / fps : 0) }"
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    rm -f "$out"'
}
cd "$root"
desktop_case turning Left
desktop_case "walking into the wall" Up
