#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# voyage_test.sh -- the real game played with xdotool up to the voyage, with the talk key held
# through its end: it must land on the island with the verbs open
#
# Usage: voyage_test.sh WOBBLER_BINARY   (run from the folder that holds data/)
# The hero is steered by the positions the game prints on every walk step: a
# short walk shows where he stands and which way he faces, a turn of the
# missing angle and a walk of the missing distance follow, until he is there.
set -u

. "$(dirname "$0")/support/gamescript.sh"
. "$(dirname "$0")/support/scenelook.sh"
. "$(dirname "$0")/support/steering.sh"
game_binary voyage_test "${1:?usage: voyage_test.sh WOBBLER_BINARY}"
script_setup voyage_test stop

# The steering reads the game's standard output as it goes.
stdbuf_preload
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} _STDBUF_O=L LD_PRELOAD=$preload "$game" >"$work/out" 2>"$work/err" &
game_pid=$!
start_window

hold() { # key seconds
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}
# How walk_to walks and turns: the up arrow, and the side arrows.
walk_for() { hold Up "$1"; }
turn_for() { if [ "$1" -lt 0 ]; then hold Left "$2"; else hold Right "$2"; fi; }

verb() { xdotool key --clearmodifiers "$1"; }

wait_shown panel_up "the verb panel did not come after the intro"
echo "voyage_test: house: to the box"
walk_to -11.0 -11.0 0.5
verb p
# The game prints the ids of the items it adds once it has handled the key.
poll_while_alive "$game_pid" has_items || fail "picking up at the box added no items"
walk_to -2.5 -1.5 0.8
wait_shown panel_up "the message at the box did not end"
verb u
wait_shown on_beach "the door did not take the hero to the beach"
echo "voyage_test: beach: to the charterer"
walk_to 1.0 -2.2 0.4
verb t
walk_to 3.0 2.5 0.4
wait_shown panel_up "the charterer's message did not end"
verb u
wait_shown in_room "the door did not take the hero into the bank"
echo "voyage_test: bank: to the officer"
walk_to 0.05 -3.2 0.4
verb t
walk_to 9.0 -4.5 0.5
wait_shown panel_up "the officer's message did not end"
verb u
wait_shown on_beach "the door did not take the hero back to the beach"
echo "voyage_test: beach: to the charterer again, and t held through the voyage"
walk_to 1.0 -2.2 0.4

alive
xdotool keydown t
poll_while_alive "$game_pid" at_sea || { xdotool keyup t; fail "not at sea: the charterer did not sail"; }
echo "voyage_test: at sea, t held: $sky sky pixels in the view"
poll_while_alive "$game_pid" landed || { xdotool keyup t; fail "still at sea: the view is all sky"; }
# Still held a while on the island, where every repeat is a talk to nobody.
sleep 2
xdotool keyup t
alive
poll_while_alive "$game_pid" panel_up
echo "voyage_test: t released on the island: $sky sky pixels in the view, $verbs magenta pixels of verb labels"
# The voyage draws nothing but the sky; the island draws its land.
[ "$sky" -lt $((view * 9 / 10)) ] || fail "back at sea: the view is all sky"
[ "$verbs" -ge 200 ] || fail "the verb panel is not up"

end_with_escape
echo "voyage_test: ok"
