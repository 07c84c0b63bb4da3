#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wine_test.sh -- the Windows downloads, made here and run under Wine on a bare X server (no
# window manager) in a fresh Wine prefix: the zip's game draws its first frame as the Linux
# game does, walks, speaks, sounds, resizes, ends, finds data/ from anywhere, says where it
# looked when there is none; the numbers read and print as on Linux. (The installer and the
# program's resources: package_test.sh.)
# Usage: wine_test.sh BUILD-FOLDER   (working directory: the checkout; builds the downloads in
#   BUILD-FOLDER/windows, the dependencies cached in WOBBLER_MINGW_CACHE or its default)
set -uo pipefail

checkout=$PWD
build=$(realpath -m "${1:?usage: wine_test.sh BUILD-FOLDER}")/windows
for tool in wine wineserver wineboot Xvfb xdotool xwd convert compare unzip makensis \
  x86_64-w64-mingw32-g++-win32 c++; do
  command -v "$tool" >/dev/null || { echo "wine_test: $tool is missing (bash tools/install-deps.sh test)"; exit 1; }
done

. "$checkout/tests/support/gamescript.sh"
. "$checkout/tests/windows/winesupport.sh"
script_setup wine_test
trap wine_cleanup EXIT

# 1. The downloads, with the dependencies from their cache.
wine_downloads "$build"

# The program itself carries the icon group "A" (and nothing else of ours needs a DLL more).
exe_in_zip=$(unzip -Z1 "$zipfile" | grep '/wobbler\.exe$')
unzip -q "$zipfile" -d "$work/zip"
game_dir=$work/zip/$(dirname "$exe_in_zip")
if wrestool -l "$game_dir/wobbler.exe" | grep -q -- "--type=14 --name='A' "; then
  pass "wobbler.exe carries the icon group \"A\""
else
  fail "no icon group \"A\" in wobbler.exe: $(wrestool -l "$game_dir/wobbler.exe")"
fi
imports=$(x86_64-w64-mingw32-objdump -p "$game_dir/wobbler.exe" | awk '/DLL Name:/ { print $3 }' | sort | tr '\n' ' ')
case $imports in
  *libgcc* | *libstdc* | *libwinpthread* | *libssp*) fail "wobbler.exe needs the compiler's DLLs: $imports" ;;
  *) pass "wobbler.exe imports only $imports" ;;
esac
# SDL.dll reads pads (winmm's joysticks); every run below then starts, with no pad there.
if grep -aq 'Joystick not attached' "$game_dir/SDL.dll"; then
  pass "SDL.dll reads pads; the game below starts and plays with none"
else
  fail "SDL.dll was built without joystick support"
fi

# 2. A fresh prefix, on this test's own display.
fresh_wine_prefix
# Pixels of picture $1 more than 16 levels off picture $2 in some channel, and the largest
# difference (the picture test's measure); its tolerance is 786 pixels.
picture_difference() {
  convert "$1" "$2" -compose difference -composite -separate -evaluate-sequence max \
    \( +clone -threshold 6.47% -format '%[fx:int(mean*w*h+0.5)] ' -write info:- +delete \) \
    -format '%[fx:int(maxima*255+0.5)]' info:- 2>&1
}
# Lines on standard output that are the walk-area test's position lines.
walk_lines() { tr -d '\r' <"$work/out" | grep -c -E '^-?[0-9]+\.[0-9]+ -?[0-9]+\.[0-9]+$'; }
# Starts the zip's game (or $2) in folder $1, its output in work/out and work/err.
start_wine_game() {
  local exe=${2:-$game_dir/wobbler.exe}
  (cd "$1" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" exec wine "$exe") \
    >"$work/out" 2>"$work/err" &
  game_pid=$!
}
# Waits for the game's window and puts the pointer in it, unless $2 is "pointer-away"; sets win.
find_game_window() {
  if ! wait_window "$game_pid"; then
    fail "$1: no window titled \"Wobbler adventure\""
    tail -n 5 "$work/err"
    return 1
  fi
  xdotool windowfocus "$win" 2>/dev/null
  [ "${2:-}" = pointer-away ] || xdotool mousemove --window "$win" 512 300
}
escape_ends() {
  xdotool key --window "$win" Escape
  wait_end "$game_pid" 30
  game_pid=
  if [ "$status" -eq 0 ] && tr -d '\r' <"$work/out" | grep -qx 'Closing game'; then
    pass "$1: Escape ends the game with \"Closing game\" and status 0"
  else
    fail "$1: Escape: status $status (124: killed), last lines: $(tail -n 3 "$work/out" "$work/err")"
  fi
}

# 3. The zip's game, started in its folder. The pointer stays away from the window until the
#    first frame is in: the game must draw without it.
rm -f "$work/audio.raw"
xdotool mousemove 1270 1010
start_wine_game "$game_dir"
if find_game_window "the zip's game" pointer-away; then
  if where=$(pointer_outside "$win"); then
    pass "the zip's game starts with the pointer away from its window"
  else
    fail "the pointer-away start ran with $where"
  fi
  geom=$(xdotool getwindowgeometry --shell "$win" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' ')
  [ "$geom" = "WIDTH=1024 HEIGHT=768 " ] && pass "window 1024 x 768" || fail "window $geom"

  # The first frame: the intro over the house, as the Linux game draws it.
  wait_for 300 'shot "$work/first.png"; [ "$(band_colours "$work/first.png" 618 768)" -ge 8 ]'
  read -r differing largest < <(picture_difference "$work/first.png" "$checkout/tests/reference/house-intro.png")
  echo "wine_test: first frame: $differing pixels more than 16 levels off house-intro.png, at most $largest"
  if [ "${differing:-999999}" -le 786 ]; then
    pass "the first frame is house-intro.png within the picture test's tolerance"
  else
    fail "the first frame differs from house-intro.png in $differing pixels (tolerance 786)"
    cp "$work/first.png" "${WINE_TEST_SHOTS:-$work}/" 2>/dev/null
  fi

  xdotool mousemove --window "$win" 512 300
  # The intro goes after 5 s of game time; the panel then names the door.
  if wait_for 300 'shot "$work/door.png"; read -r d _ < <(picture_difference "$work/door.png" "$checkout/tests/reference/house-door.png"); [ "$d" -le 786 ]'; then
    pass "after the intro the picture is house-door.png within the tolerance"
  else
    fail "after the intro the picture never came near house-door.png"
  fi

  # The speech box: examining the door puts its text over the verbs (the scene stays).
  shot "$work/before-speech.png"
  xdotool key e
  spoke=
  for _ in $(seq 1 100); do
    shot "$work/speech.png"
    panel=$(compare -metric AE "$work/before-speech.png[1024x150+0+618]" "$work/speech.png[1024x150+0+618]" null: 2>&1 | awk '{ printf "%d", $1 }')
    if [ "$panel" -gt 2000 ] && [ "$(band_colours "$work/speech.png" 618 768)" -ge 8 ]; then
      spoke=$panel
      break
    fi
    sleep 0.1
  done
  [ -n "$spoke" ] && pass "e shows the speech box ($spoke panel pixels changed)" ||
    fail "e changed no more than ${panel:-0} pixels of the panel"

  # A walk: Up held prints the hero's position at every update step (once the text has gone).
  wait_for 100 'shot "$work/spoken.png"; [ "$(compare -metric AE "$work/before-speech.png[1024x150+0+618]" "$work/spoken.png[1024x150+0+618]" null: 2>&1 | awk "{ printf \"%d\", \$1 }")" -lt 100 ]'
  before=$(walk_lines)
  xdotool keydown Up
  wait_for 300 '[ $(( $(walk_lines) - before )) -ge 200 ]'
  xdotool keyup Up
  walked=$(($(walk_lines) - before))
  [ "$walked" -ge 200 ] && pass "holding Up walks him ($walked position lines)" ||
    fail "holding Up printed only $walked position lines"

  # A resize, the pointer left where it is: the game goes on drawing at the new size (SDL for
  # Windows takes the mouse focus away at the mode set) and walks when told.
  xdotool windowsize "$win" 800 600
  if wait_for 200 'shot "$work/resized.png"; [ "$(identify -format %wx%h "$work/resized.png")" = 800x600 ] && [ "$(band_colours "$work/resized.png" 482 600)" -ge 8 ]'; then
    before=$(walk_lines)
    xdotool keydown Up
    wait_for 200 '[ $(( $(walk_lines) - before )) -ge 100 ]'
    xdotool keyup Up
    walked=$(($(walk_lines) - before))
    shot "$work/resized-walked.png"
    moved=$(compare -metric AE "$work/resized.png[800x480+0+0]" "$work/resized-walked.png[800x480+0+0]" null: 2>&1 | awk '{ printf "%d", $1 }')
    if [ "$walked" -ge 100 ] && [ "$moved" -gt 100 ]; then
      pass "after a resize to 800 x 600 the game draws and walks ($walked lines, $moved pixels moved)"
    else
      fail "after a resize: $walked position lines, $moved pixels moved: the game stands still"
    fi
  else
    fail "after a resize to 800 x 600 no drawn picture: $(identify -format %wx%h "$work/resized.png")"
  fi

  # A sound: using the door plays one before the beach; the disk driver writes what it mixes.
  xdotool key u
  wait_for 200 '[ -s "$work/audio.raw" ] && od -An -v -tx1 -w1 "$work/audio.raw" | grep -qv " 00"'
  loud=$(od -An -v -tx1 -w1 "$work/audio.raw" 2>/dev/null | grep -cv ' 00')
  [ "$loud" -gt 1000 ] && pass "a sound reaches the disk audio driver ($loud bytes not silent)" ||
    fail "the disk audio driver wrote only silence (${loud:-0} bytes not silent)"
  escape_ends "the zip's game"
fi

# 3b. The window, F1 and the data lookup (window_checks, below the installer's checks' helpers).
# Client size of the game's window, read from the server: "WIDTHxHEIGHT".
client_size() { xwininfo -id "$win" | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w "x" h }'; }
# Presses F1 and waits until the window's client size is $1.
f1_to() {
  want_size=$1
  xdotool key --window "$win" F1
  wait_for 300 'game_window && [ "$(client_size)" = "$want_size" ]'
}
# Load errors of one texture file on the game's standard error.
load_errors() { tr -d '\r' <"$work/err" | grep -c "cannot load texture data/$1"; }
window_checks() {
  local screen full first_back second_back hold line size note
  screen=$(xdpyinfo | awk '/dimensions:/ { print $2; exit }')

  # One mode set at start: a texture that cannot be read says so once (each mode set that
  # makes a new GL context loads every texture again).
  mkdir -p "$work/badtexture"
  cp -r "$game_dir"/* "$work/badtexture/"
  : >"$work/badtexture/data/hat.tga"
  start_wine_game "$work/badtexture" "$work/badtexture/wobbler.exe"
  if find_game_window "a bad texture"; then
    wait_for 300 'shot "$work/bad.png"; [ "$(band_colours "$work/bad.png" 618 768)" -ge 8 ]'
    [ "$(load_errors hat.tga)" -eq 1 ] && pass "a bad texture's error shows once: one mode set at start" ||
      fail "a bad texture's error shows $(load_errors hat.tga) times"

    # Full screen and back, before and after a resize by the player.
    f1_to "$screen"
    full=$(client_size)
    f1_to 1024x768
    first_back=$(client_size)
    xdotool windowsize "$win" 800 600
    wait_for 200 '[ "$(client_size)" = 800x600 ]'
    # The resize's own mode set, drawn, before F1 (a key taken before it would go to the old size).
    wait_for 200 'shot "$work/resized.png"; [ "$(identify -format %wx%h "$work/resized.png")" = 800x600 ] && [ "$(band_colours "$work/resized.png" 482 600)" -ge 8 ]'
    f1_to "$screen"
    f1_to 800x600
    second_back=$(client_size)
    echo "wine_test: full screen $full, back at $first_back; after a resize back at $second_back"
    if [ "$first_back" = 1024x768 ] && [ "$second_back" = 800x600 ]; then
      pass "F1 twice gives the window back its size, the player's included"
    else
      fail "F1 twice: back at $first_back (1024x768 wanted), after a resize at $second_back (800x600 wanted)"
    fi

    # F1 held for 2 s, 20 times over: the game goes on, each hold toggles once (its press, not
    # its repeats), and Escape ends it cleanly.
    local toggled_once=0 sizes=
    for hold in $(seq 1 20); do
      xdotool keydown --window "$win" F1
      sleep 2
      xdotool keyup --window "$win" F1
      kill -0 "$game_pid" 2>/dev/null || break
      if [ $((hold % 2)) -eq 1 ]; then want_size=$screen; else want_size=800x600; fi
      wait_for 100 'game_window && [ "$(client_size)" = "$want_size" ]' && toggled_once=$((toggled_once + 1))
      sizes="$sizes $(client_size)"
    done
    echo "wine_test: the window after each F1 hold:$sizes"
    if kill -0 "$game_pid" 2>/dev/null; then
      pass "F1 held for 2 s, 20 times over: the game goes on"
      [ "$toggled_once" -eq 20 ] && pass "each F1 hold toggled full screen once, back at 800x600 after the 20th" ||
        fail "only $toggled_once of 20 F1 holds toggled full screen once"
      # Every new GL context loads the textures again: the bad one's error says how many came.
      [ "$(load_errors hat.tga)" -eq 1 ] &&
        pass "full screen, back and a resize keep the window's GL context (the texture error still once)" ||
        fail "full screen and back made new GL contexts: the texture error shows $(load_errors hat.tga) times"
      game_window
      escape_ends "after F1 held"
    else
      wait_end "$game_pid" 30
      game_pid=
      fail "F1 held: the game ended in hold $hold with status $status: $(tr -d '\r' <"$work/err" | grep -i 'error' | head -n 3)"
    fi
  fi

  # A data/ in the working directory that lacks the game's files is passed over.
  mkdir -p "$work/unrelated/data"
  echo notes >"$work/unrelated/data/notes.txt"
  start_wine_game "$work/unrelated"
  if find_game_window "an unrelated data/"; then
    wait_for 300 'tr -d "\r" <"$work/err" | grep -q "cannot load" || { shot "$work/unrelated.png"; [ "$(band_colours "$work/unrelated.png" 618 768)" -ge 8 ]; }'
    if tr -d '\r' <"$work/err" | grep -q 'cannot load'; then
      fail "an unrelated data/ in the working directory was taken: $(tr -d '\r' <"$work/err" | grep -c 'cannot load') load errors"
    else
      pass "an unrelated data/ in the working directory is passed over; the game draws"
    fi
    escape_ends "with an unrelated data/"
  fi

  # No data/, started from the program's own folder: the folder is named once.
  mkdir -p "$work/alone"
  cp "$game_dir"/*.exe "$game_dir"/*.dll "$work/alone/"
  start_wine_game "$work/alone" "$work/alone/wobbler.exe"
  wait_end "$game_pid" 60
  game_pid=
  line=$(tr -d '\r' <"$work/err" | grep -m 1 '^findDataFolder: ')
  if [ "$status" -eq 1 ] && [ "$(grep -o 'alone\\data' <<<"$line" | wc -l)" -eq 1 ]; then
    pass "without data/ beside it or in its folder: status 1, the folder named once: \"$line\""
  else
    fail "without data/ in the program's folder: status $status, \"$line\""
  fi
}
window_checks

# 3c. A screen smaller than the window (1024 x 700, its work area too with no task bar): the
#     window opens at the largest 4:3 size that fits with its frame, wholly on the screen.
small_screen_check() {
  local dir=$work/small-screen old_display=$DISPLAY small_xvfb size note want frame x y
  local main_xvfb=$xvfb_pid
  mkdir -p "$dir"
  wineserver -k 2>/dev/null
  wineserver -w
  if ! xvfb_screen=1024x700x24 start_xvfb "$dir"; then
    xvfb_pid=$main_xvfb
    fail "no 1024 x 700 screen: $own_display_error"
    return
  fi
  small_xvfb=$xvfb_pid
  # The clean-up stops the test's own display.
  xvfb_pid=$main_xvfb
  export DISPLAY=$xvfb_display
  start_wine_game "$game_dir"
  if find_game_window "a 1024 x 700 screen"; then
    wait_for 300 'tr -d "\r" <"$work/out" | grep -q "^windowSizeOnScreen: "'
    note=$(tr -d '\r' <"$work/out" | grep -m 1 '^windowSizeOnScreen: ')
    want=$(sed -n 's/.*opens at \([0-9]*x[0-9]*\).*/\1/p' <<<"$note")
    frame=$(sed -n 's/.*frame \([0-9]*x[0-9]*\).*/\1/p' <<<"$note")
    size=$(client_size)
    eval "$(xdotool getwindowgeometry --shell "$win")"
    x=$X y=$Y
    echo "wine_test: on a 1024 x 700 screen: \"$note\"; the window is $size at $x,$y"
    if [ -n "$want" ] && [ "$size" = "$want" ] && [ "${want%x*}" -lt 1024 ] &&
      [ $((${want#*x} + ${frame#*x})) -le 700 ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] &&
      [ $((x + ${size%x*})) -le 1024 ] && [ $((y + ${size#*x})) -le 700 ]; then
      pass "on a 1024 x 700 screen the window opens at $size, wholly on the screen"
    else
      fail "on a 1024 x 700 screen: the window is $size at $x,$y; the game said \"$note\""
    fi
    escape_ends "on a 1024 x 700 screen"
  fi
  wineserver -k 2>/dev/null
  wineserver -w
  kill "$small_xvfb"
  export DISPLAY=$old_display
}
small_screen_check

# 4. Started from another folder: it finds data/ beside the program.
mkdir -p "$work/elsewhere"
start_wine_game "$work/elsewhere"
if find_game_window "started elsewhere"; then
  pass "started from another folder, the game finds data/ beside the program"
  escape_ends "started elsewhere"
fi

# 4b. Started as from the desktop, with no standard streams: its lines go to
#     %LOCALAPPDATA%\Wobbler (Wine gives a program started from a terminal the terminal's).
logs="$drive_c/users/$(id -un)/AppData/Local/Wobbler"
if x86_64-w64-mingw32-gcc-win32 -municode -O2 -Wall -Wextra -o "$work/nostreams.exe" \
  "$checkout/tests/windows/nostreams.c"; then
  (SDL_AUDIODRIVER=dummy exec wine "$work/nostreams.exe" "$(winepath -w "$game_dir/wobbler.exe")") \
    >"$work/out" 2>"$work/err" &
  game_pid=$!
  if find_game_window "started with no streams"; then
    xdotool key --window "$win" Escape
    wait_end "$game_pid" 30
    game_pid=
    if [ "$status" -eq 0 ] && tr -d '\r' <"$logs/stdout.txt" 2>/dev/null | grep -qx 'Closing game' &&
      [ -f "$logs/stderr.txt" ] && [ ! -s "$work/out" ]; then
      pass "with no standard streams the game writes its lines to %LOCALAPPDATA%\\Wobbler"
    else
      fail "with no standard streams: status $status, in $logs: $(ls "$logs" 2>&1)"
    fi
  fi
else
  fail "nostreams.exe did not build"
fi

# 5. No data/ anywhere: status 1 and the places it looked.
mkdir -p "$work/nodata/game"
cp "$game_dir"/*.exe "$game_dir"/*.dll "$work/nodata/game/"
start_wine_game "$work/nodata" "$work/nodata/game/wobbler.exe"
wait_end "$game_pid" 60
game_pid=
line=$(tr -d '\r' <"$work/err" | grep -m 1 '^findDataFolder: ')
if [ "$status" -eq 1 ] && [[ $line == *'nodata\data'* ]] && [[ $line == *'nodata\game\data'* ]]; then
  pass "without data/: status 1, \"$line\""
else
  fail "without data/: status $status, \"$line\""
fi

# 6. The numbers: the game's reading and printing of a table of awkward inputs, the same
#    lines from Linux's C library and from the Windows program's.
sources=(tests/windows/numberio.cpp src/assets/numberscan.cpp src/assets/polygonpoint.cpp src/assets/numberprint.cpp)
flags=(-std=c++17 -O2 -Wall -Wextra -Isrc/assets)
if c++ "${flags[@]}" "${sources[@]}" -o "$work/numberio" &&
  x86_64-w64-mingw32-g++-win32 "${flags[@]}" "${sources[@]}" -static-libgcc -static-libstdc++ -o "$work/numberio.exe"; then
  "$work/numberio" "$work/numbers.crd" <tests/windows/numbers.txt >"$work/numbers.linux"
  wine "$work/numberio.exe" "$work/numbers-win.crd" <tests/windows/numbers.txt | tr -d '\r' >"$work/numbers.windows"
  if [ -s "$work/numbers.linux" ] && cmp -s "$work/numbers.linux" "$work/numbers.windows"; then
    pass "numbers read and print the same on Windows ($(wc -l <"$work/numbers.linux") lines)"
  else
    fail "numbers read or print otherwise on Windows:"
    diff "$work/numbers.linux" "$work/numbers.windows" | head -n 20
  fi
else
  fail "the number table did not build"
fi

# 7. The in-process test programs, cross-built (GoogleTest from Debian's source) and run here;
#    what cannot run under Windows is named with the reason.
tests_build=$build/tests
cache=${WOBBLER_MINGW_CACHE:-/var/cache/wobbler-tests/mingw}
if cmake -S "$checkout" -B "$tests_build" -DCMAKE_TOOLCHAIN_FILE="$checkout/cmake/mingw-w64-x86_64.cmake" \
  -DWOBBLER_MINGW_PREFIX="$cache/prefix" -DWOBBLER_MINGW_THREADS=posix -DCMAKE_BUILD_TYPE=Release \
  -DWOBBLER_TOOLS=OFF -DWOBBLER_TESTS=OFF -DWOBBLER_WINDOWS_TESTS=ON >"$work/tests-cmake.log" 2>&1 &&
  cmake --build "$tests_build" -j"$(nproc)" --target windows_tests >"$work/tests-build.log" 2>&1; then
  # SDL's DLLs, and the POSIX threads DLL these programs (not the game) need.
  export WINEPATH="$(winepath -w "$cache/prefix/bin");$(winepath -w /usr/x86_64-w64-mingw32/lib)"
  ran=0
  while read -r program filter; do
    log=$work/$program.log
    if (SDL_AUDIODRIVER=dummy timeout 600 wine "$tests_build/tests/windows/$program.exe" \
      --gtest_shuffle "--gtest_filter=$filter") >"$log" 2>&1; then
      ran=$((ran + 1))
    else
      fail "$program under Wine: $(tr -d '\r' <"$log" | grep -E '^\[  FAILED  \]|FATAL' | head -n 5)"
      tr -d '\r' <"$log" | grep -A 5 'Failure' | head -n 20
    fi
  done <"$tests_build/windows-tests.txt"
  pass "$ran test programs pass under Wine"
  echo "wine_test: left out under Wine:"
  sed 's/^/  /' "$tests_build/windows-tests-left-out.txt"
  unset WINEPATH
else
  fail "the test programs did not cross-build:"
  tail -n 20 "$work/tests-cmake.log" "$work/tests-build.log"
fi

echo "wine_test: took $SECONDS s"
finish
