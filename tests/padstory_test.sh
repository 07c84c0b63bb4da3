#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# padstory_test.sh -- the whole story played on the real game by a gamepad alone: SDL 2's virtual
# joystick, seen through sdl12-compat's game controllers, from the house to the ending; the
# house, the voyage and the ending held against their reference pictures; a tap of Start that
# does not quit, a held Start that does; and, in a second run, a pad that goes away mid-walk
#
# Usage: padstory_test.sh WOBBLER_BINARY   (run from the folder that holds data/)
#   WOBBLER_PADPRELOAD names the preload library with the pad (tests/padpreload.cpp),
#   WOBBLER_COMPAREPNG the picture comparison (tests/comparepng.cpp)
# The hero is steered as voyage_test.sh steers him, by the positions the game prints on every
# walk step: the d-pad walks, the left stick turns, the face buttons are the verbs. The
# keyboard is never touched until the pad has gone.
set -u

. "$(dirname "$0")/support/gamescript.sh"
. "$(dirname "$0")/support/scenelook.sh"
. "$(dirname "$0")/support/steering.sh"
game_binary padstory_test "${1:?usage: padstory_test.sh WOBBLER_BINARY}"
script_setup padstory_test stop

padlib=${WOBBLER_PADPRELOAD:-$(dirname "$game")/tests/libpadpreload.so}
compare=${WOBBLER_COMPAREPNG:-$(dirname "$game")/tests/comparepng}
[ -f "$padlib" ] || fail "no pad preload library at $padlib"
[ -x "$compare" ] || fail "no picture comparison at $compare"
reference_dir=$(pwd)/tests/reference

# The steering reads the game's standard output as it goes.
stdbuf_preload "$padlib"

# Starts the game with the pad; waits until the game has opened it.
start_with_pad() {
  rm -f "$work/pad" "$work/out" "$work/err"
  mkfifo "$work/pad"
  # Held open for writing and reading here, so that neither end waits for the other.
  exec 7<>"$work/pad"
  SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} _STDBUF_O=L WOBBLER_PAD_FIFO="$work/pad" \
    LD_PRELOAD=$preload "$game" >"$work/out" 2>"$work/err" &
  game_pid=$!
  start_window
  pad_open() { grep -q '^Pad 0: ' "$work/out"; }
  poll_while_alive "$game_pid" pad_open || fail "the game opened no pad: $(head -c 300 "$work/err")"
  echo "padstory_test: $(grep '^Pad 0: ' "$work/out")"
}
pad() { echo "$*" >&7; }

# The SDL 2 game controller's buttons.
# (X and Y name the window's place: focus_window sets them.)
BUTTON_A=0 BUTTON_X=2 BUTTON_Y=3 START=6 RB=10 UP=11 LEFT=13
press() { # button seconds
  pad button "$1" 1
  sleep "$2"
  pad button "$1" 0
}
tap() { press "$1" 0.05; }
# The left stick pushed all the way left (-1) or right (1) for a time.
stick_turn() { # direction seconds
  pad axis 0 $(($1 * 32767))
  sleep "$2"
  pad axis 0 0
}

# How walk_to walks and turns: the d-pad up, and the left stick.
walk_for() { press $UP "$1"; }
turn_for() { stick_turn "$1" "$2"; }

# The window's picture, held against tests/reference/NAME.png while the state lasts (the
# predicate): the first picture of it may still be on its way.
matches() { # name state-predicate
  local name=$1 state=$2 result
  for _ in $(seq 20); do
    "$state" || break
    convert "$work/shot.png" -crop "1024x768+$X+$Y" +repage "PNG24:$work/$name.png"
    result=$("$compare" "$work/$name.png" "$reference_dir/$name.png" "$work/$name-diff.png")
    [ $? -eq 0 ] && { pass "$name matches its reference: $result"; return 0; }
  done
  mkdir -p "${WOBBLER_FAILURE_DIR:-/tmp}"
  cp "$work/$name.png" "$work/$name-diff.png" "${WOBBLER_FAILURE_DIR:-/tmp}/" 2>/dev/null
  fail "$name does not match its reference: ${result:-the state was never shown} (drawn: ${WOBBLER_FAILURE_DIR:-/tmp}/padstory-$name.png)"
}
label_ink() {
  convert "$work/shot.png" -crop "400x20+$X+$((Y + 628))" +repage txt:- |
    awk -F'[ ,:()]+' 'NR > 1 && $3 >= 200 && $4 <= 60 && $5 >= 200 { n++ } END { print n + 0 }'
}
door_named() { shot && [ "$(label_ink)" -gt 0 ]; }

start_with_pad
[ "$WIDTH" = 1024 ] && [ "$HEIGHT" = 768 ] || fail "window is ${WIDTH}x$HEIGHT, not 1024x768"

wait_shown door_named "the verb panel did not come after the intro"
matches house-door door_named

echo "padstory_test: house: to the box"
walk_to -11.0 -11.0 0.5
tap $BUTTON_Y # pick up
poll_while_alive "$game_pid" has_items || fail "picking up at the box added no items"
# The shoulder opens the inventory, where the d-pad moves the selection, and shuts it again.
wait_shown panel_up "the message at the box did not end"
tap $RB
tap $LEFT
tap $RB
walk_to -2.5 -1.5 0.8
wait_shown panel_up "the message at the box did not end"
tap $BUTTON_A # use the door
wait_shown on_beach "the door did not take the hero to the beach"
echo "padstory_test: beach: to the charterer"
walk_to 1.0 -2.2 0.4
tap $BUTTON_X # talk
walk_to 3.0 2.5 0.4
wait_shown panel_up "the charterer's message did not end"
tap $BUTTON_A
wait_shown in_room "the door did not take the hero into the bank"
echo "padstory_test: bank: to the officer"
walk_to 0.05 -3.2 0.4
tap $BUTTON_X
walk_to 9.0 -4.5 0.5
wait_shown panel_up "the officer's message did not end"
tap $BUTTON_A
wait_shown on_beach "the door did not take the hero back to the beach"
echo "padstory_test: beach: to the charterer again, and sail"
walk_to 1.0 -2.2 0.4
tap $BUTTON_X
wait_shown at_sea "not at sea: the charterer did not sail"
matches voyage-text at_sea
wait_shown landed "still at sea: the view is all sky"
wait_shown panel_up "the verb panel did not come on the island"
echo "padstory_test: island: to the button"
walk_to 0.3 1.0 0.4
tap $BUTTON_A
in_ending() { look && [ "$sky" -ge $((view * 99 / 100)) ]; }
wait_shown in_ending "the button did not end the game's story"
matches ending-victory in_ending

# One tap of Start never quits: the d-pad still walks (every step of the ending is refused, and
# printed) after it. Pressed again and held, Start ends the game as Escape does (by the second
# press when it comes within half a second of the tap, else by the hold: pad_test times both).
tap $START
walked=$(step_count)
press $UP 0.1
poll_while_alive "$game_pid" stepped || fail "after one tap of Start the game took no step"
alive
pad button $START 1
wait_end "$game_pid"
game_pid=
[ "$status" -ne 124 ] || fail "Start held did not end the game"
[ "$status" -eq 0 ] || fail "the game ended with status $status"
grep -qx "Closing game" "$work/out" || fail "no \"Closing game\" line after Start held"
pass "the whole story by the pad; Start held ended the game"
exec 7>&-

# The pad goes away while it walks the hero: the walk stops, the game goes on, the keyboard
# still plays and Escape ends it.
start_with_pad
wait_shown door_named "the verb panel did not come after the intro (second run)"
pad button $UP 1
walked=$(step_count)
poll_while_alive "$game_pid" stepped || fail "the d-pad held took no step"
pad detach
# No step for 0.2 s: while the pad held the d-pad, the game took one every millisecond.
still() {
  walked=$(step_count)
  sleep 0.2
  [ "$(step_count)" -eq "$walked" ]
}
poll_while_alive "$game_pid" still || fail "the hero walks on after the pad went away"
alive
pass "the pad went away: the walk stopped, the game runs on"
xdotool keydown Up
poll_while_alive "$game_pid" stepped || fail "the keyboard does not walk after the pad went away"
xdotool keyup Up
end_with_escape
exec 7>&-
echo "padstory_test: ok"
