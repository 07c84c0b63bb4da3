#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package_test.sh -- what the Windows downloads say of themselves and what their installer does:
# the manifest and version information of the real wobbler.exe, read back from it; then, under
# Wine on a bare X server in one fresh prefix, silent installs for all users and for the current
# user, each to its default folder and to a folder given as /D= (with spaces); the game lands
# there and its shortcut starts it; an uninstall while the game runs is refused and changes
# nothing; the uninstall Windows lists leaves no file and no registry key of ours.
# Usage: package_test.sh BUILD-FOLDER   (working directory: the checkout; builds the downloads in
#   BUILD-FOLDER/windows, as wine_test.sh does, the dependencies cached in WOBBLER_MINGW_CACHE)
set -uo pipefail

checkout=$PWD
build=$(realpath -m "${1:?usage: package_test.sh BUILD-FOLDER}")/windows
for tool in wine wineserver wineboot winepath Xvfb xdotool xwd convert unzip makensis flock \
  wrestool x86_64-w64-mingw32-gcc-win32; do
  command -v "$tool" >/dev/null || { echo "package_test: $tool is missing (bash tools/install-deps.sh test)"; exit 1; }
done

. "$checkout/tests/support/gamescript.sh"
. "$checkout/tests/windows/winesupport.sh"
script_setup package_test
trap wine_cleanup EXIT
wine_downloads "$build"

# 1. The program's resources, as the zip (and the installer) carry it: the manifest is
#    dist/windows/wobbler.manifest, and Windows' own calls (Wine's, in a fresh prefix) read the
#    version information and the manifest's settings that the project's version, the licence
#    and that file say.
unzip -q -j "$zipfile" '*/wobbler.exe' -d "$work/exe"
exe=$work/exe/wobbler.exe
wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest.xml" 2>"$work/wrestool.err"
if cmp -s "$work/manifest.xml" dist/windows/wobbler.manifest; then
  pass "wobbler.exe carries dist/windows/wobbler.manifest as its manifest (RT_MANIFEST 1)"
else
  fail "the manifest resource of wobbler.exe is not dist/windows/wobbler.manifest:" \
    "$(wrestool -l "$exe" | tr '\n' ' ') $(cat "$work/wrestool.err")"
fi

fresh_wine_prefix
user_dir=$drive_c/users/$(id -un)/AppData

version=$(sed -n 's/^project(wobbler VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
copyright=$(grep -m 1 '^Copyright ' LICENSE)
holder=$(sed 's/^Copyright (c) [0-9, -]* //' <<<"$copyright")
[ -n "$version" ] && [ -n "$holder" ] || script_stops=1 fail "no version in CMakeLists.txt or no holder in LICENSE"
# Windows 7, 8, 8.1, and 10 and 11; system DPI aware in both of Windows' ways of saying it.
LC_ALL=C sort >"$work/resources-expected" <<EOF
fixed.FileVersion=$version.0
fixed.ProductVersion=$version.0
fixed.FileType=1
CompanyName=$holder
FileDescription=Wobbler adventure
FileVersion=$version
LegalCopyright=${copyright/(c)/©}
ProductName=Wobbler adventure
OriginalFilename=wobbler.exe
ProductVersion=$version
supportedOS={35138b9a-5d96-4fbd-8e2d-a2440225f93a}
supportedOS={4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}
supportedOS={1f676c76-80e1-4239-95bb-83d0f6d0da78}
supportedOS={8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}
dpiAware=true
dpiAwareness=system
runLevel=asInvoker uiAccess=0
EOF
if x86_64-w64-mingw32-gcc-win32 -municode -O2 -Wall -Wextra -o "$work/resourceinfo.exe" \
  "$checkout/tests/windows/resourceinfo.c" -lversion; then
  wine "$work/resourceinfo.exe" "$(winepath -w "$exe")" 2>"$work/resourceinfo.err" | tr -d '\r' |
    LC_ALL=C sort >"$work/resources"
  if [ -s "$work/resources" ] && cmp -s "$work/resources-expected" "$work/resources"; then
    pass "Windows reads the version information and the manifest's settings from wobbler.exe:" \
      "$(tr '\n' ';' <"$work/resources")"
  else
    fail "what Windows reads from wobbler.exe differs (< wanted, > read):" \
      "$(diff "$work/resources-expected" "$work/resources" | grep '^[<>]' | tr '\n' ';')" \
      "$(tr -d '\r' <"$work/resourceinfo.err")"
  fi
else
  fail "resourceinfo.exe did not build"
fi

# 2. The installs, in the same prefix (Wine's user is an administrator).
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Wobbler'
all_menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs
user_menu=$user_dir/Roaming/Microsoft/Windows/Start\ Menu/Programs

# installed_game_draws LABEL LINK: starts the game from the Start-menu shortcut LINK and waits
# for it to draw; sets win.
installed_game_draws() {
  # start returns at once: the game is found by its window.
  (SDL_AUDIODRIVER=dummy wine start /unix "$2") >"$work/start.log" 2>&1
  if ! wait_for 300 'win=$(xdotool search --onlyvisible --name "^Wobbler adventure$" 2>/dev/null | tail -n 1); [ -n "$win" ]'; then
    fail "$1: the shortcut opened no game window: $(cat "$work/start.log")"
    return 1
  fi
  xdotool windowfocus "$win" 2>/dev/null
  xdotool mousemove --window "$win" 512 300
  if wait_for 300 'shot "$work/installed.png"; [ "$(band_colours "$work/installed.png" 618 768)" -ge 8 ]'; then
    pass "$1: the shortcut starts the installed game and it draws"
  else
    fail "$1: the installed game drew nothing"
  fi
}

# installed_state FOLDER KEY: what is in FOLDER, and the folder the uninstall entry under KEY names.
installed_state() {
  (cd "$1" 2>/dev/null && find . -printf '%P\n' | LC_ALL=C sort)
  wine reg query "$2" /v InstallLocation 2>/dev/null | tr -d '\r' | grep InstallLocation
}

# refused_while_running LABEL FOLDER KEY: the uninstaller, run in place (_?= keeps it from
# copying itself to Temp, so its exit status is its own) while the game runs: it refuses with
# status 2 and leaves every file and the registry entry.
refused_while_running() {
  local label=$1 folder=$2 key=$3 words status
  installed_state "$folder" "$key" >"$work/state-before"
  # /D= and _?= come last and take the rest of the command line, spaces and all, unquoted.
  read -ra words <<<"_?=$(winepath -w "$folder")"
  wine "$folder/uninstall.exe" /S "${words[@]}" >"$work/uninstall-running.log" 2>&1
  status=$?
  installed_state "$folder" "$key" >"$work/state-after"
  if [ "$status" -eq 2 ] && cmp -s "$work/state-before" "$work/state-after" && [ -n "$(xdotool search --onlyvisible --name '^Wobbler adventure$' 2>/dev/null)" ]; then
    pass "$label: uninstalling while the game runs is refused (status 2) and changes nothing"
  else
    fail "$label: uninstalling while the game runs: status $status; changed:" \
      "$(diff "$work/state-before" "$work/state-after" | grep '^[<>]' | head -n 8 | tr '\n' ' ')"
  fi
}

# uninstaller_window: the newest window of the uninstaller, a message box or its wizard (taller);
# sets uw and uw_height.
uninstaller_window() {
  uw=$(xdotool search --onlyvisible --name '^Wobbler adventure Uninstall' 2>/dev/null | tail -n 1)
  [ -n "$uw" ] || return 1
  uw_height=$(xdotool getwindowgeometry --shell "$uw" 2>/dev/null | sed -n 's/^HEIGHT=//p')
  [ -n "$uw_height" ]
}

# press_in WINDOW KEY: KEY typed into WINDOW, given the keyboard first (a key sent to a window
# that has not got it does not reach a dialog of Wine's).
press_in() {
  xdotool windowfocus "$1" 2>/dev/null
  xdotool key "$2"
}

# waits_for_the_game LABEL FOLDER KEY: the uninstaller with its pages, started while the game
# (window win) runs: it says so and offers Retry; a Retry while the game still runs asks again;
# once the game has ended, a Retry goes on to the confirmation page, whose Cancel leaves
# everything in place. Ends the game (its window gone).
waits_for_the_game() {
  local label=$1 folder=$2 key=$3 words first pressed
  installed_state "$folder" "$key" >"$work/state-before"
  read -ra words <<<"_?=$(winepath -w "$folder")"
  wine "$folder/uninstall.exe" "${words[@]}" >"$work/uninstall-pages.log" 2>&1 &
  local uninstaller=$!
  if wait_for 300 'uninstaller_window && [ "$uw_height" -lt 200 ]'; then
    first=$uw
    # Retry is the default button.
    press_in "$first" Return
    if wait_for 300 'uninstaller_window && [ "$uw" != "$first" ] && [ "$uw_height" -lt 200 ]'; then
      pass "$label: the uninstaller tells that the game runs, and again after a Retry while it still runs"
    else
      fail "$label: after a Retry while the game runs: ${uw_height:-no} window of the uninstaller's"
    fi
  else
    fail "$label: the uninstaller started while the game runs showed no message"
  fi
  # The message box has the keyboard: the game is asked to close as Windows' taskkill asks it,
  # through its window (WM_CLOSE), which it takes as a quit.
  wine taskkill /im wobbler.exe >"$work/taskkill.log" 2>&1
  wait_for 300 '[ -z "$(xdotool search --onlyvisible --name "^Wobbler adventure$" 2>/dev/null)" ]'
  # The process ends a moment after its window: Retry until the uninstaller goes on.
  # (The wizard's window is shown, hidden and shown again as it makes its first page.)
  for _ in $(seq 1 20); do
    wait_for 300 uninstaller_window && [ "$uw_height" -lt 200 ] || break
    pressed=$uw
    press_in "$pressed" Return
    wait_for 300 '! uninstaller_window || [ "$uw" != "$pressed" ]' || break
  done
  if wait_for 300 'uninstaller_window && [ "$uw_height" -ge 200 ]'; then
    pass "$label: once the game has ended, Retry goes on to the uninstall's confirmation page"
    press_in "$uw" Escape
  else
    fail "$label: after the game ended, Retry did not go on to the confirmation page"
  fi
  wait_for 300 '! kill -0 "$uninstaller" 2>/dev/null'
  kill "$uninstaller" 2>/dev/null
  wait "$uninstaller" 2>/dev/null
  installed_state "$folder" "$key" >"$work/state-after"
  cmp -s "$work/state-before" "$work/state-after" ||
    fail "$label: the uninstaller with its pages, cancelled, changed: $(diff "$work/state-before" "$work/state-after" | grep '^[<>]' | head -n 8 | tr '\n' ' ')"
}

# install_cycle LABEL OPTIONS FOLDER LINK KEY [running|waiting]: a silent install with OPTIONS;
# the game in FOLDER, its shortcut LINK, its uninstall entry under KEY; the game started from
# LINK (and, with "running", a silent uninstall tried while it runs; with "waiting", that and
# one with its pages); the uninstall Windows lists, silent.
install_cycle() {
  local label=$1 options=$2 folder=$3 link=$4 key=$5 running=${6:-} words
  find "$drive_c" -printf '%P\n' | LC_ALL=C sort >"$work/files-before"
  read -ra words <<<"$options"
  wine "$installer" /S "${words[@]}" >"$work/install.log" 2>&1
  wineserver -w
  if [ -f "$folder/wobbler.exe" ] && [ -f "$folder/SDL.dll" ] && [ -d "$folder/data" ] && [ -f "$link" ]; then
    pass "$label: the game in ${folder#"$drive_c/"}, a shortcut in the Start menu"
  else
    fail "$label: after the silent install, in ${folder#"$drive_c/"}: $(ls "$folder" 2>&1);" \
      "shortcut: $(ls "$link" 2>&1); the game went to:" \
      "$(comm -13 "$work/files-before" <(find "$drive_c" -printf '%P\n' | LC_ALL=C sort) | grep -m 3 'wobbler\.exe$')"
  fi
  local uninstall location
  uninstall=$(wine reg query "$key" /v QuietUninstallString 2>/dev/null | tr -d '\r' |
    awk -F'REG_SZ' '/QuietUninstallString/ { sub(/^[ \t]+/, "", $2); print $2 }')
  location=$(wine reg query "$key" /v InstallLocation 2>/dev/null | tr -d '\r' |
    awk -F'REG_SZ' '/InstallLocation/ { sub(/^[ \t]+/, "", $2); print $2 }')
  if [ -n "$uninstall" ] && [ "$location" = "$(winepath -w "$folder")" ]; then
    pass "$label: Windows lists the uninstaller: $uninstall"
  else
    fail "$label: under $key: uninstaller \"$uninstall\", folder \"$location\""
  fi

  if installed_game_draws "$label" "$link"; then
    if [ "$running" = running ]; then
      refused_while_running "$label" "$folder" "$key"
    elif [ "$running" = waiting ]; then
      refused_while_running "$label" "$folder" "$key"
      waits_for_the_game "$label" "$folder" "$key"
    fi
    xdotool key --window "$win" Escape 2>/dev/null
    wineserver -w
  fi

  # As Windows runs it: the program between the quotes, its options after them.
  local program=${uninstall#\"}
  program=${program%%\"*}
  read -ra words <<<"${uninstall##*\" }"
  wine "$program" "${words[@]}" >"$work/uninstall.log" 2>&1
  # It runs from a copy in Temp and returns at once.
  wineserver -w
  find "$drive_c" -printf '%P\n' | LC_ALL=C sort >"$work/files-after"
  local left registry
  left=$(comm -13 "$work/files-before" "$work/files-after" |
    grep -iv -E '^(users/[^/]+/(Temp|AppData/Local/Temp)|windows/temp)(/|$)')
  registry=$(grep -il 'wobbler' "$WINEPREFIX"/*.reg 2>/dev/null)
  if [ -n "$uninstall" ] && [ -z "$left" ] && [ -z "$registry" ] && ! wine reg query "$key" >/dev/null 2>&1; then
    pass "$label: the silent uninstall left no file and no registry key of ours"
  else
    fail "$label: after the uninstall: files left: $(head -n 8 <<<"$left" | tr '\n' ' '); registry files naming us: $registry"
    grep -i -B2 -A2 wobbler "$WINEPREFIX"/*.reg | head -n 20
  fi
}

install_cycle "all users" "" "$drive_c/Program Files/Wobbler adventure" \
  "$all_menu/Wobbler adventure.lnk" "HKLM\\$uninstall_key"
install_cycle "current user" /CurrentUser "$user_dir/Local/Programs/Wobbler adventure" \
  "$user_menu/Wobbler adventure.lnk" "HKCU\\$uninstall_key" waiting
install_cycle "current user, /D=" '/CurrentUser /D=C:\Wobbler for me' "$drive_c/Wobbler for me" \
  "$user_menu/Wobbler adventure.lnk" "HKCU\\$uninstall_key"
install_cycle "/D= alone" '/D=C:\Program Files\Wobbler of ours' "$drive_c/Program Files/Wobbler of ours" \
  "$all_menu/Wobbler adventure.lnk" "HKLM\\$uninstall_key"
install_cycle "all users, /D=" '/AllUsers /D=C:\users\Public\Wobbler for all' \
  "$drive_c/users/Public/Wobbler for all" "$all_menu/Wobbler adventure.lnk" "HKLM\\$uninstall_key" running
echo "package_test: took $SECONDS s"
finish
