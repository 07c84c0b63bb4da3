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
game_binary voyage_test "${1:?usage: voyage_test.sh WOBBLER_BINARY}"
script_setup voyage_test stop

# The steering reads the game's standard output as it goes: line-buffered
# through coreutils' stdbuf library, put after the sanitizer's runtime, which
# must come first.
stdbuf_lib=$(ls /usr/libexec/coreutils/libstdbuf.so /usr/lib/*/coreutils/libstdbuf.so 2>/dev/null | head -n 1)
[ -n "$stdbuf_lib" ] || fail "no libstdbuf.so (coreutils) to line-buffer the game's output"
read -r first rest <<<"$preload"
preload="${first:+$first }$stdbuf_lib${rest:+ $rest}"
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} _STDBUF_O=L LD_PRELOAD=$preload "$game" >"$work/out" 2>"$work/err" &
game_pid=$!
start_window

alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game ended"; }
hold() { # key seconds
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# The last n walk-step lines: the game prints the hero's x and y negated.
steps() { tail -n 400 "$work/out" | awk 'NF == 2 && $1 ~ /^-?[0-9]+\.[0-9]+$/ { print -$1, -$2 }' | tail -n "$1"; }

walked=0
step_count() { grep -cE '^-?[0-9]+\.[0-9]+ -?[0-9]+\.[0-9]+$' "$work/out"; }
stepped() { [ "$(step_count)" -gt "$walked" ]; }

# Walks the hero to (x, y) of the scene, to within r.
walk_to() {
  local tx=$1 ty=$2 r=$3 plan
  for _ in $(seq 60); do
    alive
    # A short walk shows where he stands: once the game has taken steps with it.
    walked=$(step_count)
    hold Up 0.06
    poll_while_alive "$game_pid" stepped || fail "the game took no step with the up arrow"
    plan=$(steps 40 | awk -v tx="$tx" -v ty="$ty" -v r="$r" '
      NR == 1 { x0 = $1; y0 = $2 } { x = $1; y = $2 }
      END {
        pi = atan2(0, -1); dx = tx - x; dy = ty - y; d = sqrt(dx * dx + dy * dy)
        if (d < r) { print "there", x, y; exit }
        face = atan2(y - y0, x - x0); want = atan2(dy, dx)
        e = (want - face) * 180 / pi
        while (e > 180) e -= 360
        while (e <= -180) e += 360
        print "go", x, y, e, d
      }')
    set -- $plan
    [ "$1" = there ] && return 0
    local e=$4 d=$5
    if awk -v e="$e" 'BEGIN { exit !(e > 6 || e < -6) }'; then
      # 200 degrees a second; the left arrow turns counter-clockwise.
      local key=Left
      awk -v e="$e" 'BEGIN { exit !(e < 0) }' && key=Right
      hold "$key" "$(awk -v e="$e" 'BEGIN { if (e < 0) e = -e; printf "%.3f", e / 200 }')"
    else
      # 10 units a second, stopping a little short.
      hold Up "$(awk -v d="$d" 'BEGIN { d = d - 0.15; if (d > 3) d = 3; if (d < 0.02) d = 0.02; printf "%.3f", d / 10 }')"
    fi
  done
  fail "the hero did not reach ($tx, $ty): last at $(steps 1)"
}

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
