# SPDX-License-Identifier: MIT
# scenelook.sh -- sourced by the story scripts, after gamescript.sh: what the game's window shows,
# read from a picture of the screen (the window at X, Y), and the states a story waits for

shot() { xwd -root -silent | convert xwd:- "$work/shot.png"; }
# Pixels of a colour "r,g,b" in a rectangle w x h + x + y of the window.
pixels() {
  convert "$work/shot.png" -crop "$2x$3+$((X + $4))+$((Y + $5))" +repage -depth 8 -format %c histogram:info:- |
    awk -v want="($1)" '{ gsub(/ /, ""); if (index($0, want ":") || index($0, want "#")) n += $1 } END { print n + 0 }'
}
view=$((1024 * 618))
look() {
  shot
  sky=$(pixels "153,153,255" 1024 618 0 0)
  verbs=$(pixels "255,0,255" 250 100 0 668)
}
# What the game shows, waited for: the verb panel (no message showing), the beach (the sky
# colour), a room (none of it), at sea (nothing but sky) and landed (no longer).
panel_up() { look && [ "$verbs" -ge 200 ]; }
on_beach() { look && [ "$sky" -ge 30000 ]; }
in_room() { look && [ "$sky" -lt 1000 ]; }
at_sea() { look && [ "$sky" -ge $((view * 99 / 100)) ]; }
landed() { look && [ "$sky" -lt $((view * 9 / 10)) ]; }
wait_shown() { poll_while_alive "$game_pid" "$1" || fail "$2"; }
# All five items picked up: the game prints each added item's id.
has_items() { grep -qx 5 "$work/out"; }
