#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# winicon_test.sh -- the Windows resource script gives a program exactly one icon group, "A",
# whose one icon is data/wobbler.ico: 32 x 32 with 16 colours
# Usage: winicon_test.sh [ignored]   (working directory: the checkout)
set -uo pipefail

checkout=$PWD
for tool in x86_64-w64-mingw32-windres x86_64-w64-mingw32-gcc wrestool icotool; do
  command -v "$tool" >/dev/null || { echo "winicon_test: $tool is missing"; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# Built as the game's build does on Windows: the checkout on the include path, and the
# version header the build writes (its values are checked on the real program, by
# tests/windows/package_test.sh).
printf 'int main(void) { return 0; }\n' >"$tmp/tiny.c"
printf '#define %s\n' 'WOBBLER_VERSION "0.0.0"' 'WOBBLER_VERSION_NUMBERS 0,0,0,0' \
  'WOBBLER_COMPANY "company"' 'WOBBLER_COPYRIGHT "copyright"' >"$tmp/wobblerversion.h"
if ! x86_64-w64-mingw32-windres -I "$checkout" -I "$tmp" "$checkout/dist/wobbler.rc" -O coff -o "$tmp/icon.res" ||
  ! x86_64-w64-mingw32-gcc -o "$tmp/tiny.exe" "$tmp/tiny.c" "$tmp/icon.res"; then
  echo "winicon_test: the resource script does not build"
  exit 1
fi

wrestool -l "$tmp/tiny.exe" >"$tmp/resources"
echo "wrestool -l:"
cat "$tmp/resources"
groups=$(grep -c -- '--type=14 ' "$tmp/resources")
named_a=$(grep -c -- "--type=14 --name='A' " "$tmp/resources")
icons=$(grep -c -- '--type=3 ' "$tmp/resources")
if [ "$groups" -eq 1 ] && [ "$named_a" -eq 1 ] && [ "$icons" -eq 1 ]; then
  pass "one icon group, named \"A\", and one icon"
else
  fail "$groups icon groups ($named_a named \"A\") and $icons icons"
fi

# The group as an .ico again: one image, 32 x 32, 4 bits, 16 colours.
wrestool -x --type=14 --name=A "$tmp/tiny.exe" >"$tmp/A.ico"
listing=$(icotool -l "$tmp/A.ico" 2>"$tmp/icotool.err")
if [ "$listing" = "--icon --index=1 --width=32 --height=32 --bit-depth=4 --palette-size=16" ] &&
  [ ! -s "$tmp/icotool.err" ]; then
  pass "the icon of group \"A\": $listing"
else
  fail "the icon of group \"A\": $listing $(cat "$tmp/icotool.err")"
fi

# Its pixels are the generated icon's, byte for byte (the .ico's image follows
# its 6-byte header and one 16-byte directory entry).
wrestool -x --raw --type=3 "$tmp/tiny.exe" >"$tmp/icon.raw"
if tail -c +23 "$checkout/data/wobbler.ico" | cmp -s - "$tmp/icon.raw"; then
  pass "the icon's image is data/wobbler.ico's"
else
  fail "the icon's image differs from data/wobbler.ico's"
fi

echo "winicon_test: $failures failure(s)"
[ "$failures" -eq 0 ]
