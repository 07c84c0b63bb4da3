#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# freshroot_deb.sh -- the .deb installed with apt-get on a fresh Debian 12 (minbase), its
# dependencies alone brought in, and the desktop entry's command started from /: the first frame
# has text and textures, and Escape ends the game with status 0
# Usage: freshroot_deb.sh DEB-DIR   (freshroot_build.sh leaves the .deb there; needs root)
set -uo pipefail

debs=${1:?usage: freshroot_deb.sh DEB-DIR}
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/gamescript.sh"
. "$support/firstframe.sh"
. "$support/pristineroot.sh"

why=$(root_prerequisites)
[ -z "$why" ] || { echo "freshroot_deb: cannot run here: $why" >&2; exit 1; }
deb=$(ls "$debs"/wobbler_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "freshroot_deb: no wobbler_*.deb in $debs (freshroot_build makes it)" >&2; exit 1; }
script_setup freshroot_deb stop
trap 'release_root; script_cleanup' EXIT
app_id=io.github.wobbleradventure.wobbler

echo "freshroot_deb: making a fresh root"
pristine_root || fail "no fresh root in $root_cache"
cp "$deb" "$root_dir/root/"
name=$(basename "$deb")
start=$(date +%s)
if ! in_root "cd /root && apt-get update -q && apt-get install -y -q --no-install-recommends ./$name" \
  >"$work/apt.log" 2>&1; then
  tail -n 30 "$work/apt.log"
  fail "apt-get install ./$name failed in the fresh root"
fi
added=$(grep -oE '[0-9]+ newly installed' "$work/apt.log")
pass "apt-get install ./$name in a fresh root: $added ($(($(date +%s) - start)) s)"

# The SDL 1.2 the game is built and tested with, not the classic library.
sdl=$(in_root "dpkg-query -W -f='\${Package} \${Status}\n' libsdl1.2-compat-shim libsdl1.2debian 2>/dev/null" |
  grep 'install ok installed')
[ "$sdl" = "libsdl1.2-compat-shim install ok installed" ] || fail "SDL 1.2 in the root: $sdl"

desktop=$root_dir/usr/share/applications/$app_id.desktop
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -n "$exec_line" ] || fail "no Exec line in $desktop"
echo "freshroot_deb: starting Exec=$exec_line from /"
(in_root "cd / && exec $exec_line") >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
play_first_frame game "the desktop entry's command in the fresh root" || exit 1
finish
