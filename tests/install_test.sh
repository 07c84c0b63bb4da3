#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# install_test.sh -- the game installed like any other: cmake --install into a scratch prefix,
# the validators on what it installs, the desktop entry's launcher and the built game started
# away from the checkout, no data anywhere, and what the .deb holds
# Usage: install_test.sh WOBBLER-BINARY   (working directory: the checkout; starts its own Xvfb)
set -uo pipefail

game=$(realpath "$1")
build=${WOBBLER_BUILD_DIR:-$(dirname "$game")}
checkout=$PWD
[ -d "$checkout/data" ] || { echo "install_test: no data/ in $checkout"; exit 1; }
for tool in cmake cpack desktop-file-validate appstreamcli appstream-util man dpkg-deb \
  Xvfb xdotool xwd convert compare identify; do
  command -v "$tool" >/dev/null || { echo "install_test: $tool is missing"; exit 1; }
done

. "$(dirname "$0")/support/gamescript.sh"
. "$(dirname "$0")/support/firstframe.sh"
preload=$(game_preload "$game")
script_setup install_test

# Read from the build's cache, so the test follows whatever the build was configured with.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
app_id=io.github.wobbleradventure.wobbler

# ---- the game under X ----

# Pixels of the scene band that differ from the reference picture.
changed_from_reference() {
  compare -metric AE -fuzz 3% "$work/reference.png[1024x600+0+0]" "$1[1024x600+0+0]" null: 2>&1 |
    awk '{ printf "%d", $1 }'
}
same_as_reference() {
  local changed
  changed=$(changed_from_reference "$work/$1.png")
  if [ "$changed" -le 6144 ]; then
    pass "$2: the house as in the checkout ($changed scene pixels differ)"
  else
    fail "$2: $changed scene pixels differ from the house in the checkout"
    cp "$work/reference.png" "$work/$1.png" "${INSTALL_TEST_SHOTS:-$work}/" 2>/dev/null
  fi
}

# 1. The reference: the built game started in the checkout.
(cd "$checkout" && LD_PRELOAD=$preload exec "$game") >"$work/reference.out" 2>"$work/reference.err" &
game_pid=$!
play_first_frame reference "the built game in the checkout" || {
  echo "install_test: no reference picture, nothing to compare"
  exit 1
}

# 2. cmake --install into a scratch prefix: everything in its place.
prefix=$work/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  fail "cmake --install --prefix $prefix"
  cat "$work/install.log"
fi
desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
manpage=$prefix/share/man/man6/wobbler.6.gz
missing=0
for f in games/wobbler share/games/wobbler/data/Font.tga share/games/wobbler/data/wobbler.bmp \
  share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml share/man/man6/wobbler.6.gz \
  share/doc/wobbler/copyright share/doc/wobbler/changelog.gz share/games/wobbler/data/Font.tga.license \
  share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$app_id.png; do
  [ -e "$prefix/$f" ] || { fail "not installed: $f"; missing=1; }
done
[ -x "$prefix/games/wobbler" ] || fail "games/wobbler is not a program"
# The installed data/ is what the game reads, the same files as the checkout's.
if diff -r -x icons -x wobbler.ico "$checkout/data" "$prefix/share/games/wobbler/data" >"$work/diff"; then
  [ -e "$prefix/share/games/wobbler/data/icons" ] && fail "the desktop icons went into data/ too"
  [ "$missing" -eq 0 ] && pass "cmake --install: program, data/, desktop entry, metainfo, manual page, 6 icons, copyright, changelog"
else
  fail "the installed data/ differs from the checkout's"
  head -n 5 "$work/diff"
fi

# 3. The validators, quiet on everything installed.
validate() {
  local what=$1
  shift
  if "$@" >"$work/validator" 2>&1 && ! grep -qv -e '^✔ Validation was successful' -e ': OK$' "$work/validator"; then
    pass "$what: $(tr '\n' ' ' <"$work/validator")"
  else
    fail "$what:"
    cat "$work/validator"
  fi
}
validate "desktop-file-validate" desktop-file-validate "$desktop"
validate "appstreamcli validate --pedantic" appstreamcli validate --no-net --pedantic "$metainfo"
validate "appstream-util validate-relax" appstream-util validate-relax --nonet "$metainfo"
# Typesets the page and keeps only what groff warns of.
man_warnings() {
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null
}
validate "man --warnings" man_warnings "$manpage"
grep -q '<project_license>MIT AND Bitstream-Vera</project_license>' "$metainfo" ||
  fail "the metainfo does not say the game is under the MIT licence and the font under its own"
# The copyright file, in Debian's format, gives each licence its text: ours and the font's notice.
copyright=$prefix/share/doc/wobbler/copyright
for line in 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  'License: MIT' 'License: Bitstream-Vera' ' Permission is hereby granted, free of charge, to any person obtaining a copy' \
  ' be included in all copies of one or more of the Font Software typefaces.'; do
  grep -qxF -- "$line" "$copyright" || fail "the copyright file has no line \"$line\""
done
grep -q '>language-profanity<\|"language-profanity"' "$metainfo" ||
  fail "the metainfo's content rating says nothing of the crude language"
man_text=$(MANWIDTH=100 man -l "$manpage" 2>/dev/null)
for section in KEYS FILES 'EXIT STATUS'; do
  grep -q "^$section" <<<"$man_text" || fail "the manual page has no $section section"
done
grep -qF "$prefix/share/games/wobbler/data" <<<"$man_text" ||
  fail "the manual page does not name the installed data folder"

# 4. The icons: each size drawn from the program icon's art, with crisp edges.
#    Scaled to a common size (32, or 16 for the smallest) a size must look like
#    the 16-colour icon; a stretched smaller picture would have blurred edges,
#    many more half-covered pixels along the outline than one pixel's width.
convert "$checkout/data/wobbler.bmp" -filter box -resize 16x16 "$work/program16.png"
for size in 16 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png
  [ -e "$png" ] || continue
  got=$(identify -format '%wx%h %[channels]' "$png")
  if [ "$got" != "${size}x$size srgba" ]; then
    fail "icon $size: $got, not ${size}x$size with alpha"
    continue
  fi
  if [ "$size" -eq 16 ]; then against=$work/program16.png; at=16; else against=$checkout/data/wobbler.bmp; at=32; fi
  rmse=$(convert "$png" -background black -flatten -filter box -resize "${at}x$at" png:- |
    compare -metric RMSE - "$against" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
  # The share of half-covered pixels times the size: about the outline's length in sizes.
  edge=$(convert "$png" -alpha extract -fx 'u>0.02&&u<0.98' -format "%[fx:mean*$size]" info:)
  if awk -v r="$rmse" -v e="$edge" 'BEGIN { exit !(r < 0.1 && e < 6) }'; then
    pass "icon $size: like the program icon (RMSE $rmse), crisp (edge $edge)"
  else
    fail "icon $size: RMSE $rmse against the program icon (at most 0.1), edge $edge (at most 6)"
  fi
done

# 5. The desktop entry's launcher, started from /: the installed game finds its
#    data, standard output goes to /dev/null, standard error is kept.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
eval "launcher=($exec_line)"
launch_fds() {
  out_fd=$(readlink "/proc/$game_pid/fd/1")
  err_fd=$(readlink "/proc/$game_pid/fd/2")
}
out_fd=
err_fd=
FD_CHECK=launch_fds
(cd / && LD_PRELOAD=$preload exec "${launcher[@]}") >"$work/launcher.out" 2>"$work/launcher.err" &
game_pid=$!
if play_first_frame launcher "the desktop entry's launcher from /"; then
  same_as_reference launcher "the desktop entry's launcher from /"
fi
FD_CHECK=
if [ "$out_fd" = /dev/null ] && [ "$err_fd" = "$work/launcher.err" ] && [ ! -s "$work/launcher.out" ]; then
  pass "the launcher: standard output to /dev/null, standard error kept ($err_fd)"
else
  fail "the launcher: standard output to $out_fd, standard error to $err_fd"
fi

# 6. The built game started from an empty folder: the checkout's data, and its
#    standard output stays where it was.
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && LD_PRELOAD=$preload exec "$game") >"$work/elsewhere.out" 2>"$work/elsewhere.err" &
game_pid=$!
if play_first_frame elsewhere "the built game from an empty folder"; then
  same_as_reference elsewhere "the built game from an empty folder"
  grep -qx 'Closing game' "$work/elsewhere.out" ||
    fail "the built game from an empty folder: no \"Closing game\" on standard output"
fi

# 7. No data anywhere: the program alone in a folder, started from another.
fixed=$(cached CMAKE_INSTALL_PREFIX)/$(cached WOBBLER_INSTALL_DATADIR)/data
mkdir -p "$work/lonely/bin" "$work/lonely/run"
cp "$game" "$work/lonely/bin/wobbler"
if [ -d "$fixed" ]; then
  echo "install_test: $fixed exists on this machine: the game finds it, so the no-data case is not run"
else
  (cd "$work/lonely/run" && LD_PRELOAD=$preload exec "$work/lonely/bin/wobbler") \
    >"$work/lonely.out" 2>"$work/lonely.err" &
  game_pid=$!
  wait_game
  line=$(grep '^findDataFolder: ' "$work/lonely.err")
  expected="findDataFolder: no data folder for the game; looked in $work/lonely/run/data, $work/lonely/bin/data, $work/lonely/share/games/wobbler/data, $fixed"
  if [ "$status" -eq 1 ] && [ "$line" = "$expected" ]; then
    pass "no data anywhere: status 1 and \"$line\""
  else
    fail "no data anywhere: status $status, standard error:"
    cat "$work/lonely.err"
  fi
fi

# 8. The .deb: its control fields and files (tests/freshroot_*_test.sh install one and start it
#    on a fresh Debian).
#    cpack -G DEB would first build whatever is out of date, under the programs other tests are
#    running: the package is made instead from the build installed as CPack installs it (for
#    /usr, stripped) into a staging folder, which gives the same files and control fields.
if ! DESTDIR=$work/stage cmake --install "$build" --prefix /usr --strip >"$work/stage.log" 2>&1; then
  fail "cmake --install --prefix /usr into a staging folder"
  tail -n 20 "$work/stage.log"
elif ! (cd "$build" && cpack -G DEB -B "$work/package" -D CPACK_INSTALL_CMAKE_PROJECTS= \
  -D "CPACK_INSTALLED_DIRECTORIES=$work/stage;/") >"$work/cpack.log" 2>&1; then
  fail "cpack -G DEB"
  tail -n 20 "$work/cpack.log"
fi
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
if [ -n "$deb" ]; then
  field() { dpkg-deb -f "$deb" "$1"; }
  fields="Package=$(field Package) Version=$(field Version) Section=$(field Section) Architecture=$(field Architecture)"
  if [ "$fields" = "Package=wobbler Version=$version Section=games Architecture=$(dpkg --print-architecture)" ]; then
    pass "the .deb: $fields"
  else
    fail "the .deb: $fields"
  fi
  depends=$(field Depends)
  # From the shared libraries: SDL, SDL_mixer and the C library at least; and what SDL opens at
  # run time, GL and a Mesa driver, with sdl12-compat for SDL 1.2.
  for dep in 'libsdl1\.2debian' 'libsdl-mixer1\.2' 'libc6' 'libgl1' 'libgl1-mesa-dri' 'libsdl1\.2-compat-shim'; do
    grep -qE "(^|[,|] *)$dep([ ,]|$)" <<<"$depends" || fail "the .deb's Depends ($depends) names no $dep"
  done
  pass "the .deb's Depends: $depends"
  grep -q '<.*@.*>' <<<"$(field Maintainer)" || fail "the .deb's Maintainer has no e-mail address: $(field Maintainer)"
  dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$work/files"
  for f in /usr/games/wobbler /usr/share/games/wobbler/data/Font.tga /usr/share/applications/$app_id.desktop \
    /usr/share/games/wobbler/data/Font.tga.license /usr/share/doc/wobbler/copyright /usr/share/doc/wobbler/changelog.gz \
    /usr/share/metainfo/$app_id.metainfo.xml /usr/share/man/man6/wobbler.6.gz \
    /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$app_id.png; do
    grep -qx "$f" "$work/files" || fail "the .deb holds no $f"
  done
  grep -v '^/usr/' "$work/files" | grep -qv '^/$' && fail "the .deb installs outside /usr"
  # Everything the packaged program, desktop entry and manual page name is under /usr, whatever
  # prefix this build is for.
  mkdir -p "$work/unpacked"
  dpkg-deb -x "$deb" "$work/unpacked"
  named=$( (grep -ao '/[a-z/]*share/games/wobbler/data' "$work/unpacked/usr/games/wobbler"
    grep -o '/[a-z/]*games/wobbler' "$work/unpacked/usr/share/applications/$app_id.desktop"
    zcat "$work/unpacked/usr/share/man/man6/wobbler.6.gz" | grep -o '/[a-z/]*games/wobbler[a-z/]*') | sort -u)
  if [ -n "$named" ] && ! grep -qv '^/usr/' <<<"$named"; then
    pass "the .deb names only /usr: $(tr '\n' ' ' <<<"$named")"
  else
    fail "the .deb names paths outside /usr: $(tr '\n' ' ' <<<"$named")"
  fi
fi

finish
