#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# valgrind_session.sh -- a short scripted session of the game (a build without sanitizers) under
# valgrind's memcheck: no invalid read or write, nothing definitely lost outside the system
# libraries named in valgrind.supp
#
# Usage: valgrind_session.sh WOBBLER-BINARY   (working directory: where data/ is)
# The full report stays in VALGRIND_LOG when that is set.
set -uo pipefail

game=$(realpath "${1:?usage: valgrind_session.sh WOBBLER-BINARY}")
here=$(dirname "$(realpath "$0")")
[ -d data ] || { echo "valgrind_session: no data/ in $PWD" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind_session: valgrind is missing" >&2; exit 1; }
if ldd "$game" | grep -q libasan; then
  echo "valgrind_session: $game is a sanitizer build; memcheck needs a plain one" >&2
  exit 1
fi
. "$here/xsession.sh"

run=$(mktemp -d)
trap 'xs_stop; rm -rf "$run"' EXIT
log=${VALGRIND_LOG:-$run/memcheck.log}
fail() {
  echo "FAIL: $*"
  grep -E -A 25 'Invalid (read|write)|definitely lost in' "$log" | head -n 120
  tail -n 20 "$run/err"
  exit 1
}

# The session: the game under memcheck, on a display of its own. Mesa's
# driver stays loaded to the end (preloaded), so what it keeps at exit is
# named by its library and the suppressions can tell it from ours.
xs_line_buffered=1
dri=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
preload=$dri
game_under_memcheck=$run/wobbler-memcheck
cat >"$game_under_memcheck" <<WRAP
#!/bin/sh
exec valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --num-callers=40 --suppressions="$here/valgrind.supp" \
  --log-file="$log" "$game"
WRAP
chmod +x "$game_under_memcheck"
game=$game_under_memcheck
start=$SECONDS
# Start-up under memcheck with a software GL driver takes a while.
xs_start "$PWD" "$run" || fail "$xs_why"
xs_wait_drawn || fail "no frame drawn"
echo "valgrind_session: window and first frame after $((SECONDS - start)) s"

# Walk, turn, the inventory, the verbs, a resize. A frame under memcheck can
# take seconds, and the game drains all pending events before it updates:
# each walk or turn key is held until the game has taken steps with it.
export DISPLAY=$xs_display
xdotool windowfocus "$xs_win" 2>/dev/null
xdotool mousemove --window "$xs_win" 512 300
steps() { grep -cE '^-?[0-9.]+ -?[0-9.]+$' "$run/out"; }
hold() {
  local before
  before=$(steps)
  xdotool keydown --window "$xs_win" "$1"
  for _ in $(seq 1 600); do
    [ "$(steps)" -ge $((before + $2)) ] && break
    kill -0 "$xs_pid" 2>/dev/null || break
    sleep 0.1
  done
  xdotool keyup --window "$xs_win" "$1"
}
hold Up 500
hold Left 300
for key in i Right Right i e t u p; do
  xdotool key --window "$xs_win" "$key"
  sleep 0.3
done
xdotool windowsize "$xs_win" 800 600
sleep 2
xdotool windowsize "$xs_win" 1024 768
sleep 2
hold Down 300
xdotool key --window "$xs_win" Escape
xs_wait_end

echo "valgrind_session: $((SECONDS - start)) s in all"
grep -E 'ERROR SUMMARY|definitely lost:|indirectly lost:' "$log" | sed 's/^==[0-9]*== */    /'
[ "$xs_status" -ne 124 ] || fail "still running $hang_limit s after Escape"
grep -q 'Invalid \(read\|write\)' "$log" && fail "memcheck found an invalid read or write"
grep -q 'definitely lost in' "$log" && fail "memory definitely lost"
[ "$xs_status" -eq 0 ] || fail "exit status $xs_status"
grep -qx 'Closing game' "$run/out" || fail "no \"Closing game\" line"
# Each walking step prints the hero's position: the keys reached the game.
walked=$(steps)
[ "$walked" -gt 0 ] || fail "the session never walked: the keys did not reach the game"
echo "valgrind_session: $walked walking steps; no invalid access, nothing definitely lost; \"Closing game\", status 0"
