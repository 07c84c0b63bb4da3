#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wine_test.sh -- the Windows downloads, made here and run under Wine on a bare X server (no
# window manager) in a fresh Wine prefix: the zip's game draws its first frame as the Linux
# game does, walks, speaks, sounds, resizes, ends, finds data/ from anywhere, says where it
# looked when there is none; the numbers read and print as on Linux; the installer installs
# silently, its shortcut starts the game, its uninstaller takes everything away again.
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
script_setup wine_test
wine_cleanup() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  script_cleanup
}
trap wine_cleanup EXIT

# 1. The downloads, with the dependencies from their cache.
started=$SECONDS
if ! bash "$checkout/tools/windows/package.sh" "$build" >"$work/package.log" 2>&1; then
  tail -n 30 "$work/package.log"
  script_stops=1 fail "tools/windows/package.sh failed"
fi
zipfile=$(ls "$build"/wobbler-*-windows-x64.zip)
installer=$(ls "$build"/wobbler-*-windows-x64-setup.exe)
echo "wine_test: downloads made in $((SECONDS - started)) s: $(stat -c %s "$zipfile") bytes of zip," \
  "$(stat -c %s "$installer") bytes of installer"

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

# 2. A fresh prefix, on this test's own display. Neither Mono nor Gecko is wanted (nor offered),
#    nor Wine's copies of Start-menu entries in the desktop's menus (outside the prefix).
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
started=$SECONDS
wineboot -i >"$work/wineboot.log" 2>&1
wineserver -w
[ -d "$WINEPREFIX/drive_c/windows" ] || script_stops=1 fail "wineboot made no prefix: $(cat "$work/wineboot.log")"
echo "wine_test: a fresh prefix in $((SECONDS - started)) s"
drive_c=$WINEPREFIX/drive_c

shot() { xwd -silent -id "$win" | convert xwd:- "$1"; }
band_colours() {
  convert "$1" -crop "$(identify -format %w "$1")x$(($3 - $2))+0+$2" +repage -format '%k' info:
}
# Pixels of picture $1 more than 16 levels off picture $2 in some channel, and the largest
# difference (the picture test's measure); its tolerance is 786 pixels.
picture_difference() {
  convert "$1" "$2" -compose difference -composite -separate -evaluate-sequence max \
    \( +clone -threshold 6.47% -format '%[fx:int(mean*w*h+0.5)] ' -write info:- +delete \) \
    -format '%[fx:int(maxima*255+0.5)]' info:- 2>&1
}
# Lines on standard output that are the walk-area test's position lines.
walk_lines() { tr -d '\r' <"$work/out" | grep -c -E '^-?[0-9]+\.[0-9]+ -?[0-9]+\.[0-9]+$'; }
# Waits up to $1 tenths of a second until "$2" holds; returns 1 if it never did.
wait_for() {
  local tries=$1
  shift
  for _ in $(seq 1 "$tries"); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}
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

# 8. The installer, silently: for all users (Wine's user is an administrator) and, asked for, for
#    the current user alone. Its shortcut starts the game; the silent uninstall leaves no file
#    and no registry key of ours.
# install_cycle LABEL OPTION INSTALL-DIR SHORTCUT KEY
install_cycle() {
  local label=$1 option=$2 install_dir=$3 link=$4 key=$5
  find "$drive_c" -printf '%P\n' | LC_ALL=C sort >"$work/files-before"
  wine "$installer" /S $option >"$work/install.log" 2>&1
  wineserver -w
  if [ -f "$install_dir/wobbler.exe" ] && [ -d "$install_dir/data" ] && [ -f "$link" ]; then
    pass "$label: the game in ${install_dir#"$drive_c/"}, a shortcut in the Start menu"
  else
    fail "$label: after the silent install: $(ls "$install_dir" 2>&1); shortcut: $(ls "$link" 2>&1)"
  fi
  local uninstall
  uninstall=$(wine reg query "$key" /v QuietUninstallString 2>/dev/null | tr -d '\r' |
    awk -F'REG_SZ' '/QuietUninstallString/ { sub(/^[ \t]+/, "", $2); print $2 }')
  [ -n "$uninstall" ] && pass "$label: Windows lists the uninstaller: $uninstall" ||
    fail "$label: no uninstall entry under $key"

  # start returns at once: the game is found by its window.
  (SDL_AUDIODRIVER=dummy wine start /unix "$link") >"$work/start.log" 2>&1
  if wait_for 300 'win=$(xdotool search --onlyvisible --name "^Wobbler adventure$" 2>/dev/null | tail -n 1); [ -n "$win" ]'; then
    xdotool windowfocus "$win" 2>/dev/null
    xdotool mousemove --window "$win" 512 300
    if wait_for 300 'shot "$work/installed.png"; [ "$(band_colours "$work/installed.png" 618 768)" -ge 8 ]'; then
      pass "$label: the shortcut starts the installed game and it draws"
    else
      fail "$label: the installed game drew nothing"
    fi
    xdotool key --window "$win" Escape
    wineserver -w
  else
    fail "$label: the shortcut opened no game window: $(cat "$work/start.log")"
  fi

  wine "$install_dir/uninstall.exe" /S $option >"$work/uninstall.log" 2>&1
  # It runs from a copy in Temp and returns at once.
  wineserver -w
  find "$drive_c" -printf '%P\n' | LC_ALL=C sort >"$work/files-after"
  local left registry
  left=$(comm -13 "$work/files-before" "$work/files-after" |
    grep -iv -E '^(users/[^/]+/(Temp|AppData/Local/Temp)|windows/temp)(/|$)')
  registry=$(grep -il 'wobbler' "$WINEPREFIX"/*.reg 2>/dev/null)
  if [ -z "$left" ] && [ -z "$registry" ] && ! wine reg query "$key" >/dev/null 2>&1; then
    pass "$label: the silent uninstall left no file and no registry key of ours"
  else
    fail "$label: after the uninstall: files left: $left; registry files naming us: $registry"
    grep -i -B2 -A2 wobbler "$WINEPREFIX"/*.reg | head -n 20
  fi
}
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Wobbler'
install_cycle "all users" "" "$drive_c/Program Files/Wobbler adventure" \
  "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Wobbler adventure.lnk" \
  "HKLM\\$uninstall_key"
user_dir=$drive_c/users/$(id -un)/AppData
install_cycle "current user" /CurrentUser "$user_dir/Local/Programs/Wobbler adventure" \
  "$user_dir/Roaming/Microsoft/Windows/Start Menu/Programs/Wobbler adventure.lnk" \
  "HKCU\\$uninstall_key"
echo "wine_test: took $SECONDS s"
finish
