#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# window_test.sh -- the real game under X: its window, the ways it ends, its icon, and a resize and
# a covering window that keep the picture
# Usage: window_test.sh WOBBLER-BINARY   (working directory: where data/ is; starts its own Xvfb)
set -uo pipefail

. "$(dirname "$0")/support/gamescript.sh"
game=$(realpath "$1")
preload=$(game_preload "$game")
wmdelete=${WOBBLER_WMDELETE:-$(dirname "$game")/tests/wmdelete}
here=$PWD
script_setup window_test

# Waits for the game's window (it may be a new one after a resize); sets win.
find_window() {
  wait_window "$game_pid" && return 0
  fail "no window titled \"Wobbler adventure\" appeared"
  cat "$work/err"
  return 1
}

# Starts the game in directory $1 and waits for its window; sets game_pid and win.
start_game() {
  (cd "$1" && LD_PRELOAD=$preload exec "$game") >"$work/out" 2>"$work/err" &
  game_pid=$!
  find_window
}

# Resizes the game's window the way a user does and waits until it has the size.
resize_to() {
  xdotool windowsize "$win" "$1" "$2"
  for _ in $(seq 1 100); do
    find_window || return 1
    [ "$(geometry)" = "WIDTH=$1 HEIGHT=$2 " ] && break
    sleep 0.1
  done
  sleep 1
}

# Waits for the game to end by itself; sets status (124 when it had to be killed).
wait_game() {
  wait_end "$game_pid"
  game_pid=
}

# Checks a normal end: "Closing game" on standard output and status 0.
expect_clean_end() {
  wait_game
  if [ "$status" -eq 0 ] && grep -qx 'Closing game' "$work/out"; then
    pass "$1 ends the game with \"Closing game\" and status 0"
  else
    fail "$1: status $status, standard output:"
    tail -n 5 "$work/out"
    tail -n 20 "$work/err"
  fi
}

geometry() { xdotool getwindowgeometry --shell "$win" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' '; }

shot() { xwd -silent -id "$win" | convert xwd:- "$1"; }
# Takes a picture once the game has drawn into its window: text in the panel
# (start-up under the sanitizers on a busy machine takes a while).
drawn_shot() {
  poll_while_alive "$game_pid" panel_drawn "$1"
}
panel_drawn() {
  shot "$1"
  [ "$(band_colours "$1" 618 768)" -ge 8 ]
}

# Distinct colours in a band of a picture, given in the overlay's 1024 x 768
# rows: the 3D scene above the panel (0-600) or the panel with its text (618-768).
band_colours() {
  local w h
  read -r w h < <(identify -format '%w %h' "$1")
  convert "$1" -crop "${w}x$((h * ($3 - $2) / 768))+0+$((h * $2 / 768))" +repage -format '%k' info:
}

# 1. The window: its title and size; Escape ends the game.
if start_game "$here"; then
  name=$(xdotool getwindowname "$win")
  [ "$name" = "Wobbler adventure" ] && pass "title \"$name\"" || fail "title \"$name\""
  geom=$(geometry)
  [ "$geom" = "WIDTH=1024 HEIGHT=768 " ] && pass "window 1024 x 768" || fail "window $geom"
  xdotool key --window "$win" Escape
  expect_clean_end "Escape"
fi

# 2. The window manager's close request (WM_DELETE_WINDOW); a missing icon
#    file leaves the window without an icon.
mkdir -p "$work/bare"
cp -r "$here/data" "$work/bare/"
rm -f "$work/bare/data/wobbler.bmp"
if start_game "$work/bare"; then
  if xprop -id "$win" _NET_WM_ICON | grep -q 'not found'; then
    pass "no icon without data/wobbler.bmp"
  else
    fail "an icon appeared without data/wobbler.bmp"
  fi
  "$wmdelete" "$win" || fail "wmdelete could not send the request"
  expect_clean_end "the close request"
fi

# 3. The icon: a 32 x 32, 16-colour BMP beside the game becomes the window's icon.
mkdir -p "$work/icon"
cp -r "$work/bare/data" "$work/icon/"
convert -size 32x32 xc:navy -fill gold -draw 'circle 16,16 16,5' -colors 16 -type Palette \
  "BMP3:$work/icon/data/wobbler.bmp"
if start_game "$work/icon"; then
  if xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (32 x 32)'; then
    pass "data/wobbler.bmp is the window's icon"
  else
    fail "no 32 x 32 icon: $(xprop -id "$win" _NET_WM_ICON | head -n 1)"
  fi
  "$wmdelete" "$win"
  expect_clean_end "the close request (with an icon)"
fi

# 4. A resize keeps every texture and glyph: the picture at the new size is
#    drawn, and back at the first size it is the picture of before.
if start_game "$here"; then
  drawn_shot "$work/before.png"
  first=$win
  resize_to 800 600
  drawn_shot "$work/small.png"
  resize_to 1024 768
  drawn_shot "$work/after.png"
  # Opening the mode again at the same depth keeps the window and its context.
  [ "$win" = "$first" ] && pass "the resized window is the same window" ||
    fail "the resize replaced the window ($first, now $win)"

  size=$(identify -format '%wx%h' "$work/small.png")
  scene_before=$(band_colours "$work/before.png" 0 600)
  scene_small=$(band_colours "$work/small.png" 0 600)
  text_before=$(band_colours "$work/before.png" 618 768)
  text_small=$(band_colours "$work/small.png" 618 768)
  text_after=$(band_colours "$work/after.png" 618 768)
  # Changed pixels of the scene between the two full-size pictures (the panel
  # changes by itself when the intro text runs out).
  changed=$(compare -metric AE -fuzz 3% "$work/before.png[1024x600+0+0]" \
    "$work/after.png[1024x600+0+0]" null: 2>&1)
  changed=$(awk '{ printf "%d", $1 }' <<<"$changed")
  echo "resize: scene colours $scene_before, then $scene_small at $size;" \
    "panel colours $text_before, $text_small, $text_after; $changed scene pixels changed"
  if [ "$text_before" -lt 8 ]; then
    fail "the first picture has no text in its panel: nothing to compare (is data/ there?)"
  elif [ "$size" != "800x600" ]; then
    fail "the resized picture is $size"
  elif [ "$text_small" -lt 8 ] || [ "$text_after" -lt 8 ]; then
    fail "after a resize the font is gone (panel colours $text_small, $text_after)"
  elif [ "$scene_small" -lt $(((scene_before + 1) / 2)) ]; then
    fail "after a resize the scene lost its textures ($scene_small colours against $scene_before)"
  elif [ "$changed" -gt 6144 ]; then
    fail "back at 1024 x 768 the scene differs from before in $changed pixels"
  else
    pass "a resize keeps the picture"
  fi
  cp "$work"/{before,small,after}.png "${WINDOW_TEST_SHOTS:-$work}/" 2>/dev/null
  if kill -0 "$game_pid" 2>/dev/null; then
    xdotool key --window "$win" Escape
    expect_clean_end "Escape after the resizes"
  else
    fail "the game died during the resize"
    wait_game
    tail -n 20 "$work/err"
  fi
fi

# 5. Activation: with the pointer out of the window the game stands still (no
#    update step runs, so a held walk key prints nothing), and back in it
#    catches up every missed millisecond at once.
lines() { wc -l <"$work/out"; }
# Waits (up to 10 s) until two counts half a second apart agree; prints the count.
settled_lines() {
  local before now
  now=$(lines)
  for _ in $(seq 1 20); do
    before=$now
    sleep 0.5
    now=$(lines)
    [ "$now" -eq "$before" ] && break
  done
  echo "$now"
}
if start_game "$here"; then
  xdotool mousemove --window "$win" 512 300
  sleep 1
  xdotool keydown --window "$win" Up
  # A busy machine may take a while to hand the game its key; it then walks on.
  walked() {
    walking=$(lines)
    [ "$walking" -ge 100 ]
  }
  poll_while_alive "$game_pid" walked
  xdotool mousemove 1200 1000
  frozen=$(settled_lines)
  sleep 1.5
  still=$(lines)
  xdotool mousemove --window "$win" 512 300
  resumed=$still
  caught_up() {
    resumed=$(lines)
    [ $((resumed - still)) -ge 1500 ]
  }
  poll_while_alive "$game_pid" caught_up
  xdotool keyup --window "$win" Up
  echo "activation: $frozen lines when the pointer left, $still after 1.5 s away, $resumed after its return"
  if [ "$walking" -lt 100 ]; then
    fail "a held walk key printed only $walking walk-area lines"
  elif [ "$still" -ne "$frozen" ]; then
    fail "the game went on while inactive ($frozen, then $still lines)"
  elif [ $((resumed - still)) -lt 1500 ]; then
    fail "back in focus the game did not catch up the missed time ($still, then $resumed lines)"
  else
    pass "inactive, the game stands still; active again, it catches up"
  fi
  xdotool key --window "$win" Escape
  expect_clean_end "Escape after the activation check"
fi

# 6. Another window over the game and gone again while nothing moves: the game
#    puts its picture back, although it does not swap a frame that changes nothing.
differing() {
  compare -metric AE "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }'
}
# Takes a picture into FILE every quarter second, at most TRIES times, until its count of
# pixels differing from the standing picture passes the test (say -eq 0); sets differ to it.
shot_until() {
  local tries=$1 file=$2
  shift 2
  differ=-1
  for _ in $(seq 1 "$tries"); do
    sleep 0.25
    shot "$file"
    differ=$(differing "$work/standing.png" "$file")
    [ "$differ" "$@" ] && return 0
  done
  return 1
}
if start_game "$here"; then
  drawn_shot "$work/standing.png"
  # The intro text runs out after 5 s; from then on the picture stands still.
  for _ in $(seq 1 40); do
    sleep 0.5
    shot "$work/still.png"
    [ "$(differing "$work/standing.png" "$work/still.png")" -eq 0 ] && break
    cp "$work/still.png" "$work/standing.png"
  done
  xlogo -geometry 1100x900+0+0 &
  cover_pid=$!
  shot_until 40 "$work/covered.png" -gt 100000
  covered=$differ
  kill "$cover_pid"
  wait "$cover_pid" 2>/dev/null
  shot_until 20 "$work/uncovered.png" -eq 0
  back=$differ
  echo "covered: $covered pixels of the game's window hidden, $back differing once uncovered"
  if [ "$covered" -le 100000 ]; then
    fail "the covering window hid only $covered pixels: nothing was tested"
  elif [ "$back" -ne 0 ]; then
    fail "uncovered, the game's window differs from its picture in $back pixels"
  else
    pass "uncovered, the game's window shows its picture again"
  fi
  xdotool key --window "$win" Escape
  expect_clean_end "Escape after the cover"
fi

# Client size of the game's window, read from the server: "WIDTHxHEIGHT".
client_size() { xwininfo -id "$win" | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w "x" h }'; }
# Presses F1 and waits until the game has taken it: i, pressed after it, changes the panel (the
# inventory's selection shows or goes), which the game does only after the F1 before it. Full
# screen on a display with no window manager leaves the window as it is here.
f1_taken() {
  shot "$work/f1-before.png"
  xdotool key --window "$win" F1 i
  panel_changed() {
    game_window && shot "$work/f1-after.png" &&
      [ "$(identify -format %wx%h "$work/f1-after.png")" = "$(identify -format %wx%h "$work/f1-before.png")" ] &&
      [ "$(compare -metric AE "$work/f1-before.png" "$work/f1-after.png" null: 2>&1 | awk '{ printf "%d", $1 }')" -gt 0 ]
  }
  poll_while_alive "$game_pid" panel_changed
}

# 8. Full screen and back keeps the window's size: the design's, and after a resize the player's.
if start_game "$here"; then
  drawn_shot "$work/f1-start.png"
  # The intro text runs out after 5 s; from then on only the game's keys change the picture.
  for _ in $(seq 1 40); do
    sleep 0.5
    shot "$work/f1-still.png"
    [ "$(compare -metric AE "$work/f1-start.png" "$work/f1-still.png" null: 2>&1 | awk '{ printf "%d", $1 }')" -eq 0 ] && break
    cp "$work/f1-still.png" "$work/f1-start.png"
  done
  f1_taken
  full=$(client_size)
  f1_taken
  first_back=$(client_size)
  resize_to 800 600
  f1_taken
  f1_taken
  second_back=$(client_size)
  echo "full screen: $full, back at $first_back; after a resize to 800x600 back at $second_back"
  if [ "$first_back" = 1024x768 ] && [ "$second_back" = 800x600 ]; then
    pass "F1 twice gives the window back its size, the player's included"
  else
    fail "F1 twice: back at $first_back (1024x768 wanted), after a resize at $second_back (800x600 wanted)"
  fi
  if kill -0 "$game_pid" 2>/dev/null; then
    xdotool key --window "$win" Escape
    expect_clean_end "Escape after full screen and back"
  else
    fail "the game died in full screen and back"
    wait_game
    tail -n 20 "$work/err"
  fi
fi

# 9. F1 held for 2 s, 3 times over, never ends the game.
if start_game "$here"; then
  drawn_shot "$work/held.png"
  for hold in 1 2 3; do
    xdotool keydown --window "$win" F1
    sleep 2
    xdotool keyup --window "$win" F1
    kill -0 "$game_pid" 2>/dev/null || break
    # Back out of full screen if the hold ended in it, then on with the window there is.
    game_window || poll_while_alive "$game_pid" game_window
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    pass "F1 held for 2 s, $hold times: the game goes on"
    xdotool key --window "$win" Escape
    expect_clean_end "Escape after F1 held"
  else
    fail "F1 held: the game ended in hold $hold"
    wait_game
    tail -n 5 "$work/out" "$work/err"
  fi
fi

# 10. A data/ in the working directory that lacks the game's files is passed over for the one
#     beside the program: the game draws its panel, and no texture failed to load.
mkdir -p "$work/unrelated/data"
echo "notes" >"$work/unrelated/data/notes.txt"
if start_game "$work/unrelated"; then
  drawn_or_failed() { grep -q 'cannot load' "$work/err" || panel_drawn "$work/unrelated.png"; }
  poll_while_alive "$game_pid" drawn_or_failed
  if grep -q 'cannot load' "$work/err"; then
    fail "an unrelated data/ in the working directory was taken: $(grep -c 'cannot load' "$work/err") load errors"
  elif panel_drawn "$work/unrelated.png"; then
    pass "an unrelated data/ in the working directory is passed over; the game draws"
  else
    fail "with an unrelated data/ in the working directory the game ended"
  fi
  xdotool key --window "$win" Escape
  expect_clean_end "Escape with an unrelated data/"
fi

# 11. No data/ at all, started from the program's own folder: status 1, and the error line names
#     each place it looked once.
mkdir -p "$work/alone"
cp "$game" "$work/alone/wobbler"
(cd "$work/alone" && LD_PRELOAD=$preload exec ./wobbler) >"$work/out" 2>"$work/err"
status=$?
line=$(grep -m 1 '^findDataFolder: ' "$work/err")
places=$(sed 's/.*looked in //' <<<"$line" | tr -d ' ' | tr ',' '\n')
if [ "$status" -eq 1 ] && grep -qx "$work/alone/data" <<<"$places" &&
  [ -z "$(sort <<<"$places" | uniq -d)" ]; then
  pass "without data/: status 1, each place named once: \"$line\""
else
  fail "without data/: status $status, \"$line\""
fi

# 11b. The program's only data/ has lost its font: the game still starts with what there is, says
#      so, and ends cleanly; a damaged install is played, not refused.
mkdir -p "$work/nofont"
cp "$game" "$work/nofont/wobbler"
cp -r "$here/data" "$work/nofont/"
rm -f "$work/nofont/data/Font.tga"
if game="$work/nofont/wobbler" start_game "$work/nofont"; then
  said_playing() { grep -q '^findDataFolder: no data folder holds Font.tga; playing with' "$work/err"; }
  poll_while_alive "$game_pid" said_playing
  if said_playing; then
    pass "a data/ without its font is still played, and the game says so"
  else
    fail "a data/ without its font: no word of it on standard error"
  fi
  xdotool key --window "$win" Escape
  expect_clean_end "Escape with a data/ that lost its font"
else
  fail "a data/ without its font: no window ($(head -c 300 "$work/err"))"
fi

# 12. A screen smaller than the window: it opens at the largest 4:3 size that fits.
small_dir=$work/small-screen
mkdir -p "$small_dir"
main_xvfb=$xvfb_pid
if xvfb_screen=1024x700x24 start_xvfb "$small_dir"; then
  small_xvfb=$xvfb_pid
  # The clean-up stops the test's own display.
  xvfb_pid=$main_xvfb
  (cd "$here" && DISPLAY=$xvfb_display LD_PRELOAD=$preload exec "$game") >"$work/out" 2>"$work/err" &
  game_pid=$!
  if DISPLAY=$xvfb_display wait_window "$game_pid"; then
    size=$(DISPLAY=$xvfb_display client_size)
    DISPLAY=$xvfb_display xdotool key --window "$win" Escape
    expect_clean_end "Escape on a 1024 x 700 screen"
    note=$(grep -m 1 '^windowSizeOnScreen: ' "$work/out")
    if [ "$size" = 933x700 ] && [ -n "$note" ]; then
      pass "on a 1024 x 700 screen the window opens at $size: \"$note\""
    else
      fail "on a 1024 x 700 screen the window is $size (933x700 wanted), said: \"$note\""
    fi
  else
    fail "no window on a 1024 x 700 screen"
  fi
  kill "$small_xvfb"
else
  fail "no 1024 x 700 screen: $own_display_error"
fi

# 13. No display to show a window on: the start-up error line, "Closing game"
#    and status 1 within seconds, never a game that runs unseen. A display
#    number with no server behind it: no socket and no lock file.
none=
for n in $(seq 1000 1099); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    none=":$n"
    break
  fi
done
no_display() {
  local what=$1
  shift
  local started=$SECONDS
  env "$@" LD_PRELOAD="$preload" timeout 20 "$game" >"$work/out" 2>"$work/err"
  status=$?
  local took=$((SECONDS - started))
  local line
  line=$(grep -m 1 '^Video initialization failed: ' "$work/err")
  if [ "$status" -eq 1 ] && [ -n "$line" ] && [ "$took" -le 10 ] &&
    grep -qx 'Closing game' "$work/out"; then
    pass "$what: \"$line\", status 1 after ${took} s"
  else
    fail "$what: status $status after ${took} s (124: still running after 20 s)"
    cat "$work/out" "$work/err"
  fi
}
no_display "DISPLAY $none names a display with no server" DISPLAY="$none"
no_display "no DISPLAY at all" -u DISPLAY
no_display "no DISPLAY, the x11 driver asked for" -u DISPLAY SDL_VIDEODRIVER=x11

finish
