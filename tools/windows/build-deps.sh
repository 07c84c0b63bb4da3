#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# build-deps.sh -- SDL 1.2.15 and SDL_mixer 1.2.12 for Windows (x86_64, MinGW-w64), built from
# Debian's own source packages, fetched through apt from the archive this machine's apt already
# uses. Only what the game needs: SDL (windib, DirectX, WGL, winmm's joysticks for the pads) with
# an SDLmain that leaves the standard streams alone (the game decides where they go), SDL_mixer
# with WAV only.
#
# Usage: build-deps.sh [CACHE]   (default /var/cache/wobbler-tests/mingw; root for apt-get source)
# Leaves CACHE/prefix with bin/SDL.dll, bin/SDL_mixer.dll, bin/sdl-config, include/SDL, lib.
# With the cache filled for this script's version, it returns at once.
set -euo pipefail

cache=${1:-/var/cache/wobbler-tests/mingw}
host=x86_64-w64-mingw32
here=$(cd "$(dirname "$0")" && pwd)
prefix=$cache/prefix
# The cache is good for this very script: a change to how the libraries are built rebuilds them.
stamp_want=$(sha256sum "$here/build-deps.sh" | cut -d' ' -f1)
if [ -f "$cache/stamp" ] && [ "$(cat "$cache/stamp")" = "$stamp_want" ] &&
  [ -f "$prefix/bin/SDL.dll" ] && [ -f "$prefix/bin/SDL_mixer.dll" ]; then
  echo "build-deps: cached in $prefix"
  exit 0
fi

for tool in $host-gcc $host-g++ dpkg-source patch make apt-get; do
  command -v "$tool" >/dev/null || {
    echo "build-deps: $tool is missing (bash tools/install-deps.sh test installs it)" >&2
    exit 1
  }
done

mkdir -p "$cache"
work=$(mktemp -d "$cache/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -f "$cache/stamp"
rm -rf "$prefix"

# A private apt setup with only the source entries: the machine's own lists stay untouched
# while several builds share it. Each binary entry (deb) of the machine's configuration gives
# a source entry (deb-src) for the same archive, suites and keys.
apt_dir=$work/apt
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/sources.list"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  awk 'BEGIN { RS = ""; FS = "\n" }
       {
         binary = 0; enabled = 1; out = ""
         for (i = 1; i <= NF; i++) {
           if ($i ~ /^#/) continue
           if ($i ~ /^Types:/) { if ($i ~ /[ \t]deb([ \t]|$)/) binary = 1; $i = "Types: deb-src" }
           if ($i ~ /^Enabled:[ \t]*no/) enabled = 0
           out = out $i "\n"
         }
         if (binary && enabled) printf "%s\n", out
       }' "$file" >"$apt_dir/parts/$(basename "$file")"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$apt_dir/sources.list"
done
if ! grep -qs 'deb-src' "$apt_dir/sources.list" "$apt_dir"/parts/*; then
  echo "build-deps: no deb entry in /etc/apt to take the archive from" >&2
  exit 1
fi
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
echo "build-deps: fetching the sources of libsdl1.2 and sdl-mixer1.2"
apt-get -q "${apt_options[@]}" update >"$work/apt-update.log" 2>&1 || {
  cat "$work/apt-update.log" >&2
  exit 1
}
(cd "$work" && apt-get -q "${apt_options[@]}" source libsdl1.2 sdl-mixer1.2) >"$work/apt-source.log" 2>&1 || {
  cat "$work/apt-source.log" >&2
  exit 1
}
sdl_src=$(find "$work" -maxdepth 1 -type d -name 'libsdl1.2-1.2.15*' | head -1)
mixer_src=$(find "$work" -maxdepth 1 -type d -name 'sdl-mixer1.2-1.2.12*' | head -1)
if [ -z "$sdl_src" ] || [ -z "$mixer_src" ]; then
  echo "build-deps: apt-get source gave no SDL 1.2.15 or SDL_mixer 1.2.12:" >&2
  ls "$work" >&2
  exit 1
fi

jobs=$(nproc)
# No link time in the DLLs either (their export tables would carry it). Their makefiles link
# with flags of their own, not LDFLAGS: the linker's option rides with the compiler, which
# ignores it when it only compiles.
export CC="$host-gcc -Wl,--no-insert-timestamp"
export CFLAGS="-O2"

# Debian cuts sdl-config and sdl.pc down to -lSDL, which loses -lmingw32 -lSDLmain -mwindows:
# a program linked with that has no WinMain.
echo "build-deps: SDL 1.2.15"
(
  cd "$sdl_src"
  patch -R -p1 --quiet <debian/patches/dont_propagate_lpthread.diff
  ./configure --host=$host --prefix="$prefix" --enable-shared --disable-static \
    --disable-stdio-redirect --disable-cdrom
  make -j"$jobs"
  make install
) >"$work/sdl.log" 2>&1 || {
  tail -40 "$work/sdl.log" >&2
  exit 1
}

# WAV is all the game plays. The sample programs do not link (libtool puts SDLmain first):
# just the library and its headers.
echo "build-deps: SDL_mixer 1.2.12"
(
  cd "$mixer_src"
  ./configure --host=$host --prefix="$prefix" --with-sdl-prefix="$prefix" --enable-shared \
    --disable-static --disable-sdltest --disable-music-cmd --disable-music-mod \
    --disable-music-midi --disable-music-ogg --disable-music-flac --disable-music-mp3 \
    --disable-music-mp3-mad-gpl --disable-smpegtest
  make -j"$jobs"
  make install-hdrs install-lib
) >"$work/mixer.log" 2>&1 || {
  tail -40 "$work/mixer.log" >&2
  exit 1
}

# The licences the DLLs come under, for the zip and the installer.
mkdir -p "$prefix/licences"
cp "$sdl_src/COPYING" "$prefix/licences/SDL-COPYING.txt"
cp "$sdl_src/debian/copyright" "$prefix/licences/SDL-debian-copyright.txt"
cp "$mixer_src/COPYING" "$prefix/licences/SDL_mixer-COPYING.txt"
cp "$mixer_src/debian/copyright" "$prefix/licences/SDL_mixer-debian-copyright.txt"
# strip writes the time into a PE file's header unless SOURCE_DATE_EPOCH says otherwise: 0,
# as the game's own link leaves it, so the DLLs are the same from every build.
SOURCE_DATE_EPOCH=0 $host-strip --strip-unneeded "$prefix/bin/SDL.dll" "$prefix/bin/SDL_mixer.dll"

echo "$stamp_want" >"$cache/stamp"
echo "build-deps: built into $prefix"
