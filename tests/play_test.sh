#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# play_test.sh -- the real game under Xvfb, played from the keyboard with xdotool
#
# Usage: play_test.sh WOBBLER_BINARY   (run from the folder that holds data/)
# After the intro the panel must name the house door at the start position,
# and the use key must take the hero out to the beach.
set -u

. "$(dirname "$0")/support/gamescript.sh"
game_binary play_test "${1:?usage: play_test.sh WOBBLER_BINARY}"
script_setup play_test stop

SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LD_PRELOAD=$preload "$game" >"$work/out" 2>"$work/err" &
game_pid=$!
start_window
[ "$WIDTH" = 1024 ] && [ "$HEIGHT" = 768 ] || fail "window is ${WIDTH}x$HEIGHT, not 1024x768"

shot() { xwd -root -silent | convert xwd:- "$work/shot.png"; }

# "x y" of every magenta pixel in the hotspot label's band: overlay rows 628
# to 647, the first 400 columns (one overlay unit is one pixel at 1024 x 768).
labelInk() {
    convert "$work/shot.png" -crop "400x20+$X+$((Y + 628))" +repage txt:- |
        awk -F'[ ,:()]+' 'NR > 1 && $3 >= 200 && $4 <= 60 && $5 >= 200 { print $1, $2 }'
}

# How many pixels of the 3D view (above the panel) have the colour "r,g,b".
viewPixels() {
    convert "$work/shot.png" -crop "1024x618+$X+$Y" +repage -depth 8 -format %c histogram:info:- |
        awk -v want="($1)" '{ gsub(/ /, ""); if (index($0, want ":") || index($0, want "#")) n += $1 } END { print n + 0 }'
}

# The intro shows for 5000 ms of game time; then the verb panel returns and
# names the nearest hotspot. Wait for its label, then until two pictures in a
# row show the same label: the whole of it is on screen.
ink=
labelShown() {
    shot
    ink=$(labelInk)
    [ -n "$ink" ]
}
poll_while_alive "$game_pid" labelShown || fail "no hotspot label at (20, 628) after the intro"
labelSettled() {
    local before=$ink
    shot
    ink=$(labelInk)
    [ "$ink" = "$before" ]
}
poll_while_alive "$game_pid" labelSettled && [ -n "$ink" ] || fail "the hotspot label did not stay"
read -r left right < <(echo "$ink" | awk 'NR == 1 { lo = hi = $1 } { if ($1 < lo) lo = $1; if ($1 > hi) hi = $1 } END { print lo, hi }')
span=$((right - left + 1))
# "Door" at scale 1.2 covers (14 * 3 + 16) * 1.2 = 69.6 units from x = 20; the
# ink of its letters lies inside that and fills most of it. "Box" would end
# before x = 73, "Door to home" run to x = 224.
echo "play_test: label ink from x $left to $right ($span px)"
[ "$left" -ge 20 ] && [ "$left" -le 30 ] || fail "label ink starts at x $left, not near 20"
[ "$right" -ge 76 ] && [ "$right" -le 90 ] || fail "label ink ends at x $right: not a 4-letter label"

# The house fills the whole view, so little of its grey background shows; the
# sky colour of the beach must not show at all yet.
sky=$(viewPixels "153,153,255")
echo "play_test: house: $(viewPixels "89,89,89") background pixels, $sky sky pixels"
[ "$sky" -eq 0 ] || fail "sky colour in the house"

# Use the door: the hero goes out to the beach, under the sky colour.
xdotool key --clearmodifiers u
atBeach() {
    shot
    sky=$(viewPixels "153,153,255")
    [ "$sky" -ge 30000 ]
}
poll_while_alive "$game_pid" atBeach
echo "play_test: after u: $sky sky pixels"
[ "$sky" -ge 30000 ] || fail "u did not take the hero to the beach (no sky colour)"
# He stands at the beach's entry, out of reach of its three hotspots: once
# two pictures in a row agree on the label's band, it must be empty.
ink=unknown
poll_while_alive "$game_pid" labelSettled
[ -z "$ink" ] || fail "a hotspot is named at the beach entry"

# Escape ends the game normally.
end_with_escape
echo "play_test: ok"
