# SPDX-License-Identifier: MIT
# firstframe.sh -- sourced by the install and packaging tests, after gamescript.sh: a started game
# run to its first whole frame, pictured, and ended with Escape

# Distinct colours in a band of rows (the 3D scene is rows 0-600, the panel 618-768).
band_colours() {
  convert "$1" -crop "1024x$(($3 - $2))+0+$2" +repage -format '%k' info:
}

# A picture once the game (game_pid) has drawn text into its panel.
drawn_shot() {
  poll_while_alive "$game_pid" panel_has_text "$1"
}
# The window found first may be replaced while the game starts (a new GL visual, a mode
# set): each look takes the newest.
panel_has_text() {
  game_window && xwd -silent -id "$win" 2>/dev/null | convert xwd:- "$1" 2>/dev/null &&
    [ "$(band_colours "$1" 618 768)" -ge 8 ]
}

# Waits for the game to end by itself; sets status (124 when it had to be killed).
wait_game() {
  wait_end "$game_pid"
  game_pid=
}

# Runs a started game (game_pid set, output in $work/$name.out and .err) to its first frame,
# takes $work/$name.png and ends it with Escape; checks the frame has text and a
# textured scene, and the end status 0.
play_first_frame() {
  local name=$1 what=$2
  if ! wait_window "$game_pid"; then
    tail -n 5 "$work/$name.err"
    fail "$what: no window titled \"Wobbler adventure\""
    wait_game
    return 1
  fi
  if ! drawn_shot "$work/$name.png"; then
    fail "$what: no text in the panel"
  fi
  [ -n "${FD_CHECK:-}" ] && $FD_CHECK
  xdotool key --window "$win" Escape
  wait_game
  local scene
  scene=$(band_colours "$work/$name.png" 0 600)
  if [ "$status" -ne 0 ]; then
    tail -n 5 "$work/$name.err"
    fail "$what: status $status after Escape"
    return 1
  elif [ "$scene" -lt 1000 ]; then
    fail "$what: the scene has $scene colours, no textures"
    return 1
  fi
  pass "$what: first frame with text and a textured scene ($scene colours), status 0 on Escape"
}
