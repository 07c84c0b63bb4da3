#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# focus_test.sh -- the window keeps its picture through focus changes: a mouse-focus loss that
# comes with every mode set (as SDL for Windows posts one) still gives a drawn, running game,
# and while the game stands inactive an expose or a resize gets its picture drawn again
# Usage: focus_test.sh WOBBLER-BINARY   (working directory: where data/ is; starts its own Xvfb;
#   WOBBLER_MODESETFOCUS names the preload library that adds the focus loss)
set -uo pipefail

. "$(dirname "$0")/support/gamescript.sh"
game_binary focus_test "${1:?usage: focus_test.sh WOBBLER-BINARY}"
shim=${WOBBLER_MODESETFOCUS:-$(dirname "$game")/tests/libmodesetfocus.so}
[ -f "$shim" ] || { echo "focus_test: no $shim (the tests' build makes it)"; exit 1; }
script_setup focus_test

# Out of the window's way: the game's window opens at the top left of the 1280 x 1024 screen.
pointer_away() { xdotool mousemove 1270 1010; }
# The pointer read back from the server: a check made with it inside the window tests nothing.
expect_pointer_away() {
  local where
  if where=$(pointer_outside "$win"); then
    pass "$1: the pointer is away from the window"
  else
    fail "$1: $where"
  fi
}

# Starts the game (with extra preloads $1) and waits for its window; sets game_pid and win.
start_game() {
  SDL_AUDIODRIVER=dummy LD_PRELOAD="$preload${1:+ $1}" "$game" >"$work/out" 2>"$work/err" &
  game_pid=$!
  wait_window "$game_pid" && return 0
  fail "no window titled \"Wobbler adventure\" appeared"
  tail -n 5 "$work/err"
  return 1
}
shot() { xwd -silent -id "$win" | convert xwd:- "$1"; }
# Distinct colours in the panel's rows (the bottom fifth) of a picture: text makes at least 8.
panel_colours() {
  local w h
  read -r w h < <(identify -format '%w %h' "$1")
  convert "$1" -crop "${w}x$((h * 150 / 768))+0+$((h * 618 / 768))" +repage -format '%k' info:
}
differing() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }'; }
# Takes pictures into FILE a quarter second apart, at most TRIES, until the test CHECK (run
# with the picture's name) holds; returns 1 if it never did.
shot_until() {
  local tries=$1 file=$2
  shift 2
  for _ in $(seq 1 "$tries"); do
    shot "$file"
    "$@" "$file" && return 0
    sleep 0.25
  done
  return 1
}
has_text() { [ "$(panel_colours "$1")" -ge 8 ]; }
is_size() { [ "$(identify -format %wx%h "$1")" = "$want_size" ]; }
drawn_at_size() { is_size "$1" && has_text "$1"; }
same_as_standing() { [ "$(differing "$work/standing.png" "$1")" -eq 0 ]; }
# The game's processor time in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
# Waits (10 s at most) until the game used no more than a tick in a fifth of a second.
idle_game() {
  local before now
  now=$(cpu_ticks)
  for _ in $(seq 1 50); do
    before=$now
    sleep 0.2
    now=$(cpu_ticks)
    [ $((now - before)) -le 1 ] && return 0
  done
  return 1
}
ends_with_escape() {
  xdotool key --window "$win" Escape
  wait_end "$game_pid"
  game_pid=
  [ "$status" -eq 0 ] || fail "$1: Escape gave status $status"
}

# 1. A focus loss after every mode set, the pointer never over the window: the game draws its
#    first frame, and after a resize goes on at the new size (the intro's text runs out).
pointer_away
if start_game "$shim"; then
  expect_pointer_away "a focus loss at the mode set"
  if shot_until 80 "$work/first.png" has_text; then
    pass "a focus loss at the mode set: the first frame is drawn"
  else
    fail "a focus loss at the mode set leaves the window undrawn"
  fi
  want_size=800x600
  xdotool windowsize "$win" 800 600
  if shot_until 80 "$work/resized.png" drawn_at_size; then
    # The intro text (5 s of game time) gives way to the verb panel: the game runs.
    changes() { [ "$(differing "$work/resized.png" "$1")" -gt 500 ]; }
    if shot_until 120 "$work/later.png" changes; then
      pass "a focus loss at the resize's mode set: the game draws and runs on at 800 x 600"
    else
      fail "after a resize with a focus loss the picture stands still: the game froze"
    fi
  else
    fail "after a resize with a focus loss no drawn picture at 800 x 600"
  fi
  ends_with_escape "after the focus losses"
fi

# 2. Inactive (the pointer left the window), the game stands still; what the window system
#    takes away meanwhile is drawn again, unchanged: an uncovered part, a new size.
if start_game ""; then
  xdotool mousemove --window "$win" 512 300
  shot_until 80 "$work/standing.png" has_text
  # The intro text runs out after 5 s; from then on the picture stands still.
  for _ in $(seq 1 60); do
    sleep 0.25
    shot "$work/still.png"
    same_as_standing "$work/still.png" && break
    cp "$work/still.png" "$work/standing.png"
  done
  pointer_away
  expect_pointer_away "inactive"
  # Inactive, the game sleeps in its wait for the next event: its processor time stops.
  if ! idle_game; then
    fail "the pointer left, yet the game still runs: nothing can be tested"
  fi
  xlogo -geometry 1100x900+0+0 &
  cover_pid=$!
  covered() { [ "$(differing "$work/standing.png" "$1")" -gt 100000 ]; }
  shot_until 40 "$work/covered.png" covered
  hidden=$(differing "$work/standing.png" "$work/covered.png")
  kill "$cover_pid"
  wait "$cover_pid" 2>/dev/null
  if [ "$hidden" -le 100000 ]; then
    fail "the covering window hid only $hidden pixels: nothing was tested"
  elif shot_until 40 "$work/uncovered.png" same_as_standing; then
    pass "inactive, an uncovered window shows its picture again ($hidden pixels were hidden)"
  else
    fail "inactive, the uncovered window differs from its picture in $(differing "$work/standing.png" "$work/uncovered.png") pixels"
  fi

  want_size=800x600
  lines_before=$(wc -l <"$work/out")
  xdotool windowsize "$win" 800 600
  if shot_until 80 "$work/inactive-resized.png" drawn_at_size; then
    pass "inactive, a resize draws the picture at 800 x 600"
  else
    fail "inactive, after a resize to 800 x 600 the window is not drawn"
  fi
  # Drawn, not updated: the state is the one of before (standing, the same panel text).
  xdotool windowsize "$win" 1024 768
  want_size=1024x768
  if shot_until 80 "$work/inactive-back.png" same_as_standing; then
    pass "inactive, back at 1024 x 768 the picture is the one of before"
  else
    fail "inactive, back at 1024 x 768 the picture differs from before in $(differing "$work/standing.png" "$work/inactive-back.png") pixels"
  fi
  echo "focus_test: $lines_before lines before the resizes, $(wc -l <"$work/out") after"
  ends_with_escape "after the inactive repairs"
fi

finish
