#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# monkey.sh -- a few thousand random input events at the game from a fixed seed; it keeps drawing
# through them and then ends cleanly on Escape
#
# Usage: monkey.sh WOBBLER-BINARY MONKEY-PROGRAM   (working directory: where data/ is)
# MONKEY_SEED (default 1414), MONKEY_EVENTS (3000) and MONKEY_SECONDS (60) replay or vary a run.
set -uo pipefail

game=$(realpath "${1:?usage: monkey.sh WOBBLER-BINARY MONKEY-PROGRAM}")
monkey=$(realpath "${2:?usage: monkey.sh WOBBLER-BINARY MONKEY-PROGRAM}")
here=$(dirname "$(realpath "$0")")
[ -d data ] || { echo "monkey: no data/ in $PWD" >&2; exit 1; }
. "$here/xsession.sh"
. "$here/../support/gamepreload.sh"
preload=$(game_preload "$game")
seed=${MONKEY_SEED:-1414}
events=${MONKEY_EVENTS:-3000}
seconds=${MONKEY_SECONDS:-60}

run=$(mktemp -d)
trap 'xs_stop; rm -rf "$run"' EXIT
fail() {
  echo "FAIL: $* (replay: MONKEY_SEED=$seed MONKEY_EVENTS=$events MONKEY_SECONDS=$seconds)"
  echo "--- game standard output, last lines:"
  tail -n 5 "$run/out"
  echo "--- game standard error, last lines:"
  tail -n 30 "$run/err"
  exit 1
}
frames() { grep -c ' FPS$' "$run/out"; }

echo "monkey: seed $seed"
xs_line_buffered=1
xs_start "$PWD" "$run" || fail "$xs_why"
xs_wait_drawn || fail "no frame drawn"

DISPLAY=$xs_display "$monkey" "$seed" "$events" "$seconds" || fail "the monkey stopped"
kill -0 "$xs_pid" 2>/dev/null || fail "the game ended during the monkey's events"
during=$(frames)

# Still drawing: a new frame-rate line (one every 5 s of drawing) and a
# drawn window, with the focus and the pointer back in it.
more_frames() { [ "$(frames)" -gt "$during" ]; }
poll_while_alive "$xs_pid" more_frames || fail "no frame-rate line after the events: not drawing, or ended"
win=$(DISPLAY=$xs_display xdotool search --name '^Wobbler adventure$' 2>/dev/null | head -n 1)
[ -n "$win" ] || fail "the window is gone"
xs_win=$win
# The last resizes may still be on their way: give the picture time to settle.
colours=0
scene_drawn() {
  colours=$(xs_colours)
  [ "$colours" -ge 8 ]
}
poll_while_alive "$xs_pid" scene_drawn || fail "after the events the window shows $colours colour(s): no scene drawn"
echo "monkey: $during frame-rate lines during the events, drawing on after them ($colours colours)"

DISPLAY=$xs_display xdotool key --window "$xs_win" Escape
xs_wait_end
report=$(xs_sanitizer_report "$run")
[ -z "$report" ] || fail "sanitizer report: $report"
[ "$xs_status" -ne 124 ] || fail "still running $hang_limit s after Escape"
[ "$xs_status" -eq 0 ] || fail "exit status $xs_status"
grep -qx 'Closing game' "$run/out" || fail "no \"Closing game\" line"
echo "monkey: ended on Escape with \"Closing game\" and status 0, no sanitizer report"
