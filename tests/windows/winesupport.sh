# SPDX-License-Identifier: MIT
# winesupport.sh -- sourced by the Wine tests and tools after gamescript.sh's script_setup (work,
# DISPLAY): the Windows downloads of this checkout, a fresh Wine prefix, waits and screenshots.

# wine_downloads BUILD: makes the downloads in BUILD (tools/windows/package.sh, the SDL it needs
# from its cache) and copies them to work; sets zipfile and installer to the copies. Scripts
# that run side by side share BUILD: one builds at a time, and each goes on with its own copies.
wine_downloads() {
  local build=$1 started=$SECONDS
  mkdir -p "$build"
  if ! flock "$build/.package.lock" bash -c 'bash "$1" "$2" && cp "$2"/wobbler-*-windows-x64.zip \
    "$2"/wobbler-*-windows-x64-setup.exe "$3"/' package "$checkout/tools/windows/package.sh" \
    "$build" "$work" >"$work/package.log" 2>&1; then
    tail -n 30 "$work/package.log"
    script_stops=1 fail "tools/windows/package.sh failed"
  fi
  zipfile=$(ls "$work"/wobbler-*-windows-x64.zip)
  installer=$(ls "$work"/wobbler-*-windows-x64-setup.exe)
  echo "$script_name: downloads made in $((SECONDS - started)) s: $(stat -c %s "$zipfile") bytes" \
    "of zip, $(stat -c %s "$installer") bytes of installer"
}

# fresh_wine_prefix: a new Wine prefix in work/prefix, on the caller's display; sets drive_c.
# Neither Mono nor Gecko is wanted (nor offered), nor Wine's copies of Start-menu entries in the
# desktop's menus (outside the prefix). wine_cleanup ends its processes (for the EXIT trap).
fresh_wine_prefix() {
  local started=$SECONDS
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  wineboot -i >"$work/wineboot.log" 2>&1
  wineserver -w
  [ -d "$WINEPREFIX/drive_c/windows" ] ||
    script_stops=1 fail "wineboot made no prefix: $(cat "$work/wineboot.log")"
  echo "$script_name: a fresh prefix in $((SECONDS - started)) s"
  drive_c=$WINEPREFIX/drive_c
}
wine_cleanup() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  script_cleanup
}

# wait_for TENTHS CONDITION: evaluates CONDITION every 0.1 s, up to TENTHS times; returns 1 if
# it never held.
wait_for() {
  local tries=$1
  shift
  for _ in $(seq 1 "$tries"); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}
# shot FILE: the window win as a picture.
shot() { xwd -silent -id "$win" 2>/dev/null | convert xwd:- "$1" 2>/dev/null; }
# band_colours FILE TOP BOTTOM: how many colours the rows TOP to BOTTOM of the picture hold (the
# panel, drawn, has many; a black or cleared one, one or two).
band_colours() {
  convert "$1" -crop "$(identify -format %w "$1")x$(($3 - $2))+0+$2" +repage -format '%k' info:
}
