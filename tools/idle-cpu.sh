#!/usr/bin/env bash
# idle-cpu.sh -- how much CPU the game takes while its window is inactive (the pointer outside it)
#
# Usage: tools/idle-cpu.sh [WOBBLER_BINARY] [SECONDS]   (run from the folder that holds data/)
# Starts a display of its own (Xvfb), starts the game, moves the pointer into
# its window and then out of it, and reads the process's CPU time from
# /proc/PID/stat over SECONDS (default 10). Prints the share of one core.
set -u

bin=${1:-build/wobbler}
seconds=${2:-10}
[ -x "$bin" ] || { echo "idle-cpu: $bin is not a program" >&2; exit 1; }
[ -d data ] || { echo "idle-cpu: no data/ in $(pwd)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "idle-cpu: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$bin" >/dev/null 2>"$work/err" &
game_pid=$!
win=
for _ in $(seq 300); do
  win=$(xdotool search --name '^Wobbler adventure$' 2>/dev/null | head -n 1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "idle-cpu: no game window" >&2; cat "$work/err" >&2; exit 1; }

# cpu time of the game in clock ticks: utime + stime, fields 14 and 15
ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }

xdotool mousemove --window "$win" 512 300
sleep 2
xdotool mousemove 1270 1010
sleep 2
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)
kill -0 "$game_pid" 2>/dev/null || { echo "idle-cpu: the game ended" >&2; exit 1; }
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$start" -v e="$end" \
  'BEGIN { printf "idle-cpu: %.1f%% of one core over %.1f s with the pointer outside the window\n", 100 * t / hz / (e - s), e - s }'
