#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# escape-time.sh -- how long the Windows game takes from Escape to its process gone, under Wine
# on a bare X server and under a window manager (openbox), RUNS starts each; then, on the bare
# server, the lines of Wine's traces where the game's window goes.
# Usage: bash tools/windows/escape-time.sh [RUNS]   (default 5; the downloads are built in
#   build-windows of the checkout, as tools/windows/package.sh does; needs openbox)
set -uo pipefail

checkout=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-5}
for tool in wine wineserver wineboot Xvfb xdotool openbox unzip flock; do
  command -v "$tool" >/dev/null || { echo "escape-time: $tool is missing"; exit 1; }
done
. "$checkout/tests/support/gamescript.sh"
. "$checkout/tests/windows/winesupport.sh"
script_setup escape-time stop
wm_pid=
trap '[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; wine_cleanup' EXIT
wine_downloads "$checkout/build-windows"
unzip -q "$zipfile" -d "$work/zip"
exe=$(ls "$work"/zip/*/wobbler.exe)
fresh_wine_prefix

# one_run: starts the game in its folder, waits for a drawn panel, then times Escape to the end
# of the process; prints the seconds.
one_run() {
  (cd "$(dirname "$exe")" && SDL_AUDIODRIVER=dummy exec wine "$exe") >"$work/out" 2>"$work/err" &
  game_pid=$!
  wait_window "$game_pid" || fail "no game window: $(tail -n 3 "$work/err")"
  if [ -n "$wm_pid" ]; then xdotool windowactivate --sync "$win"; else xdotool windowfocus "$win" 2>/dev/null; fi
  xdotool mousemove --window "$win" 512 300
  wait_for 600 'shot "$work/shot.png"; [ "$(band_colours "$work/shot.png" 618 768)" -ge 8 ]' ||
    fail "the game drew nothing"
  local start end
  start=$(date +%s%N)
  xdotool key --window "$win" Escape 2>/dev/null
  wait "$game_pid"
  status=$?
  end=$(date +%s%N)
  game_pid=
  [ "$status" -eq 0 ] && tr -d '\r' <"$work/out" | grep -qx 'Closing game' ||
    fail "the game ended with status $status, without \"Closing game\""
  wineserver -w
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}

series() {
  local times=() t
  for _ in $(seq 1 "$runs"); do
    t=$(one_run) || exit 1
    times+=("$t")
  done
  echo "escape-time: $1: ${times[*]} s (median $(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }') s)"
}

series "no window manager"
# Where the time goes, on the bare server: the game's window destroyed (SDL_Quit's
# DIB_DestroyWindow), Wine's X11 driver waiting for it to leave the withdrawn state, the unmap.
(cd "$(dirname "$exe")" && SDL_AUDIODRIVER=dummy WINEDEBUG=+timestamp,+win,+x11drv,+event exec wine "$exe") \
  >"$work/out" 2>"$work/err" &
game_pid=$!
wait_window "$game_pid" || fail "no game window"
xdotool key --window "$win" Escape 2>/dev/null
wait "$game_pid"
game_pid=
echo "escape-time: Wine's trace (seconds since it started), from the game window's DestroyWindow to its unmap:"
tr -d '\r' <"$work/err" | awk '/NtUserDestroyWindow/ { last = $0 }
  /to become not withdrawn/ { print last; want = 1 }
  want && /wait_for_withdrawn_state|:unmap_window/ { print }
  want && /:unmap_window/ { want = 0 }' | sed 's/^/  /' | cut -c1-120
wineserver -w

openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
poll_while_alive "$wm_pid" bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
  fail "openbox did not start: $(cat "$work/openbox.log")"
series "openbox"
