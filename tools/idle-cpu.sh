#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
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

. "$(dirname "$0")/../tests/support/gamescript.sh"
script_setup idle-cpu stop

SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$bin" >/dev/null 2>"$work/err" &
game_pid=$!
wait_window "$game_pid" || fail "no game window"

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
