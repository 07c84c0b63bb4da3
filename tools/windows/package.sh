#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package.sh -- the Windows downloads, cross-built here: a portable zip (the program, SDL.dll,
# SDL_mixer.dll, data/ and the licence texts) and an NSIS installer of the same files.
#
# Usage: bash tools/windows/package.sh [OUT]   (default: build-windows in the checkout)
#   OUT/wobbler-VERSION-windows-x64.zip and OUT/wobbler-VERSION-windows-x64-setup.exe
# WOBBLER_MINGW_CACHE names the cache of the cross-built SDL (tools/windows/build-deps.sh;
# default /var/cache/wobbler-tests/mingw). Both downloads are the same bytes from any checkout
# of the same commit: their file times are SOURCE_DATE_EPOCH, else the commit's time.
set -euo pipefail

checkout=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "${1:-$checkout/build-windows}")
cache=${WOBBLER_MINGW_CACHE:-/var/cache/wobbler-tests/mingw}
host=x86_64-w64-mingw32

for tool in cmake makensis zip $host-strip; do
  command -v "$tool" >/dev/null || {
    echo "package: $tool is missing (bash tools/install-deps.sh test installs it)" >&2
    exit 1
  }
done

bash "$checkout/tools/windows/build-deps.sh" "$cache"
prefix=$cache/prefix

version=$(sed -n 's/^project(wobbler VERSION \([0-9.]*\).*/\1/p' "$checkout/CMakeLists.txt")
[ -n "$version" ] || { echo "package: no version in CMakeLists.txt" >&2; exit 1; }
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$checkout" log -1 --format=%ct 2>/dev/null || echo 315532800)
fi
# A zip stores local times, and none before 1980.
export TZ=UTC
[ "$SOURCE_DATE_EPOCH" -ge 315532800 ] || SOURCE_DATE_EPOCH=315532800

# The program: a release build, with the tools and the tests left out.
mkdir -p "$out"
build=$out/build
cmake -S "$checkout" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$checkout/cmake/mingw-w64-x86_64.cmake" \
  -DWOBBLER_MINGW_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DWOBBLER_TOOLS=OFF \
  -DWOBBLER_TESTS=OFF >"$out/cmake.log" 2>&1 || {
  cat "$out/cmake.log" >&2
  exit 1
}
rm -f "$out/cmake.log"
cmake --build "$build" -j"$(nproc)" --target wobbler

# What a player gets, in the folder the zip unpacks to.
name=wobbler-$version
stage=$out/stage/$name
rm -rf "$out/stage"
mkdir -p "$stage/licences"
# strip would write the time into the PE header: 0, as the link leaves it.
SOURCE_DATE_EPOCH=0 $host-strip --strip-all -o "$stage/wobbler.exe" "$build/wobbler.exe"
cp "$prefix/bin/SDL.dll" "$prefix/bin/SDL_mixer.dll" "$stage/"
# The data the game reads; the desktop icons are Linux's, the icon is inside the program.
cp -r "$checkout/data" "$stage/data"
rm -rf "$stage/data/icons" "$stage/data/wobbler.ico"
# Text files as Windows' editors show them best, with CR LF line ends.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
crlf "$checkout/LICENSE" "$stage/licences/LICENSE.txt"
crlf "$checkout/data/Font.tga.license" "$stage/licences/Font.tga.license.txt"
for f in "$prefix"/licences/*; do crlf "$f" "$stage/licences/$(basename "$f")"; done
crlf "$checkout/dist/windows/README.txt" "$stage/README.txt"
find "$out/stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# The portable zip: names sorted, no extra fields (owners, Unix times).
zipfile=$out/$name-windows-x64.zip
rm -f "$zipfile"
(cd "$out/stage" && find "$name" -print | LC_ALL=C sort | zip -X -q -@ "$zipfile")

# The installer: the same files, listed for it to install and to take away again.
lists=$out/nsis
rm -rf "$lists"
mkdir -p "$lists"
(
  cd "$stage"
  find . -mindepth 1 -type d -printf '%P\n' | LC_ALL=C sort >"$lists/dirs"
  find . -type f -printf '%P\n' | LC_ALL=C sort >"$lists/files"
)
{
  dir=
  while read -r f; do
    d=$(dirname "$f")
    [ "$d" = . ] && d=
    if [ "$d" != "$dir" ] || [ -z "${started:-}" ]; then
      echo "  SetOutPath \"\$INSTDIR${d:+\\${d//\//\\}}\""
      dir=$d
      started=1
    fi
    echo "  File \"$stage/$f\""
  done <"$lists/files"
} >"$lists/install-files.nsh"
{
  while read -r f; do echo "  Delete \"\$INSTDIR\\${f//\//\\}\""; done <"$lists/files"
  # Deepest first.
  LC_ALL=C sort -r "$lists/dirs" | while read -r d; do echo "  RMDir \"\$INSTDIR\\${d//\//\\}\""; done
} >"$lists/uninstall-files.nsh"
size_kb=$(du -sk --apparent-size "$stage" | cut -f1)
installer=$out/$name-windows-x64-setup.exe
makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$stage" -DLISTS="$lists" \
  -DICON="$checkout/data/wobbler.ico" -DSIZE_KB="$size_kb" -DOUTFILE="$installer" \
  "$checkout/dist/windows/wobbler.nsi"

echo "package: $zipfile ($(stat -c %s "$zipfile") bytes)"
echo "package: $installer ($(stat -c %s "$installer") bytes)"
