#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# freshroot_build.sh -- the Install block of docs/INSTALL.md, as written, on a fresh Debian 12 (minbase) that
# gets only the play set: configure, build, install, the installed game started, then the .deb
# made by its packaging line, checked by lintian and left in OUT-DIR for freshroot_deb.sh
# Usage: freshroot_build.sh OUT-DIR   (working directory: the checkout; needs root and the archive)
set -uo pipefail

out=${1:?usage: freshroot_build.sh OUT-DIR}
checkout=$PWD
support=$checkout/tests/support
. "$support/gamescript.sh"
. "$support/firstframe.sh"
. "$support/pristineroot.sh"

why=$(root_prerequisites)
[ -z "$why" ] || { echo "freshroot_build: cannot run here: $why" >&2; exit 1; }
for tool in lintian dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "freshroot_build: $tool is missing" >&2; exit 1; }
done
script_setup freshroot_build stop
trap 'release_root; script_cleanup' EXIT
mkdir -p "$out"
rm -f "$out"/*.deb

# The code blocks of docs/INSTALL.md under "## Install": the first builds and installs, the second packages.
install_block=$(install_block 1)
package_block=$(install_block 2)
grep -q 'install-deps.sh play' <<<"$install_block" || fail "the Install block of docs/INSTALL.md does not start from the play set"
cpack_line=$(grep 'cpack' <<<"$package_block")
[ -n "$cpack_line" ] || fail "the packaging block of docs/INSTALL.md has no cpack line"

echo "freshroot_build: making a fresh root"
pristine_root || fail "no fresh root in $root_cache"

copy_checkout /root/wobbler || fail "could not copy the checkout"
# Root on a fresh Debian, with no sudo (freshroot_user.sh is a user there).
in_root "command -v sudo" >/dev/null && fail "the fresh root has sudo"

run_block() {
  local name=$1 block=$2
  echo "freshroot_build: $name:"
  sed 's/^/  $ /' <<<"$block"
  if ! in_root "cd /root/wobbler && set -ex && $block" >"$work/$name.log" 2>&1; then
    tail -n 30 "$work/$name.log"
    fail "$name failed in the fresh root"
  fi
}
start=$(date +%s)
run_block install "$install_block"
pass "the Install block of docs/INSTALL.md as root in a fresh root with the play set and no sudo ($(($(date +%s) - start)) s)"
grep -q 'Not building the tools' "$work/install.log" ||
  fail "the configure step did not say which packages the tools would need"

installed=/usr/local/games/wobbler
[ -x "$root_dir$installed" ] || fail "cmake --install left no $installed"
(in_root "cd / && exec $installed") >"$work/installed.out" 2>"$work/installed.err" &
game_pid=$!
play_first_frame installed "the installed $installed from /" || exit 1

run_block package "$cpack_line"
deb=$(ls "$root_dir"/root/wobbler/build/wobbler_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "the packaging line made no build/wobbler_*.deb"
cp "$deb" "$out/"
pass "cpack -G DEB in the fresh root: $(basename "$deb")"

# lintian: nothing at error or warning level.
lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' >"$out/lintian.txt"
echo "freshroot_build: lintian:"
sed 's/^/  /' "$out/lintian.txt"
if grep -qE '^[EW]: ' "$out/lintian.txt"; then
  fail "lintian reports errors or warnings"
fi
pass "lintian: no error and no warning ($(wc -l <"$out/lintian.txt") lines)"
finish
