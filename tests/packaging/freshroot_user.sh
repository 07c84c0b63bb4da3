#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# freshroot_user.sh -- a newcomer who is not root, on a fresh Debian 12 (minbase) with no sudo:
# tools/play.sh names the one command to run as root, and that command, run as root, is all it
# was missing; then play.sh builds and starts the game, and the Install block of docs/INSTALL.md
# configures build/ as if play.sh had never run and says how to install without root
# Usage: freshroot_user.sh   (working directory: the checkout; needs root and the archive)
set -uo pipefail

support=$PWD/tests/support
. "$support/gamescript.sh"
. "$support/firstframe.sh"
. "$support/pristineroot.sh"

why=$(root_prerequisites)
[ -z "$why" ] || { echo "freshroot_user: cannot run here: $why" >&2; exit 1; }
install_block=$(install_block 1)
grep -q '^cmake --install build' <<<"$install_block" ||
  { echo "freshroot_user: docs/INSTALL.md's Install block has no cmake --install build line" >&2; exit 1; }
script_setup freshroot_user stop
trap 'release_root; script_cleanup' EXIT

echo "freshroot_user: making a fresh root"
pristine_root || fail "no fresh root in $root_cache"
user_id=4242
home=/home/player
in_root "useradd --uid $user_id --user-group --create-home --home-dir $home --shell /bin/bash player" ||
  fail "useradd failed in the fresh root"
copy_checkout $home/wobbler || fail "could not copy the checkout"
chown -R "$user_id:$user_id" "$root_dir$home/wobbler"
in_root "command -v sudo" >/dev/null && fail "the fresh root has sudo"

# as_user COMMAND...: a shell command line in the checkout, as the user, with a login's
# environment and none of root's; with as_user_exec set it replaces the caller (a background
# subshell, so that game_pid is the game's own process).
as_user() {
  ${as_user_exec:+exec} chroot --userspec=$user_id:$user_id --groups=$user_id "$root_dir" /usr/bin/env -i \
    PATH=/usr/local/bin:/usr/bin:/bin HOME=$home USER=player LOGNAME=player LANG=C.UTF-8 \
    ${DISPLAY:+DISPLAY=$DISPLAY} /bin/sh -c "cd $home/wobbler && $*"
}

# 1. play.sh with nothing installed: it stops at once, saying what to run as root.
as_user "bash tools/play.sh" >"$work/play1.out" 2>"$work/play1.err"
status=$?
sed 's/^/  /' "$work/play1.err"
[ "$status" -ne 0 ] || fail "play.sh went on with nothing installed"
grep -q 'sudo' "$work/play1.err" && fail "play.sh's message still reaches for sudo"
as_root=$(sed -n "s/^  su -c '\(apt-get .*\)'\$/\1/p" "$work/play1.err")
[ -n "$as_root" ] || fail "play.sh named no \"su -c 'apt-get ...'\" line to run as root"
pass "play.sh as a user with no sudo: status $status and the line to run as root"

# 2. That line, as root, is all play.sh was missing.
start=$(date +%s)
if ! in_root "$as_root" >"$work/apt.log" 2>&1; then
  tail -n 20 "$work/apt.log"
  fail "the line play.sh named failed as root"
fi
as_user "bash tools/install-deps.sh play" >"$work/deps.log" 2>&1 ||
  { cat "$work/deps.log"; fail "install-deps.sh play still misses packages after the line it named"; }
pass "the line play.sh named, as root: $(grep -oE '[0-9]+ newly installed' "$work/apt.log") ($(($(date +%s) - start)) s)"

# 3. play.sh again: it builds (in a folder of its own) and starts the game.
(as_user_exec=1 as_user "exec bash tools/play.sh") >"$work/play.out" 2>"$work/play.err" &
game_pid=$!
start=$(date +%s)
# The build comes first: wait for the window for as long as play.sh runs, then for the frame.
while kill -0 "$game_pid" 2>/dev/null && ! wait_window "$game_pid"; do :; done
play_first_frame play "play.sh as a user, after building in $(($(date +%s) - start)) s" || exit 1

# 4. The Install block: configured from nothing, whatever play.sh built; as a user the install
#    stops before writing anything and says how to install for oneself.
echo "freshroot_user: the Install block of docs/INSTALL.md:"
sed 's/^/  $ /' <<<"$install_block"
before_install=$(sed '/^cmake --install build/,$d' <<<"$install_block")
if ! as_user "set -ex && $before_install" >"$work/build.log" 2>&1; then
  tail -n 30 "$work/build.log"
  fail "the Install block's build failed as a user"
fi
cache=$root_dir$home/wobbler/build/CMakeCache.txt
for part in TOOLS TESTS; do
  grep -qx "WOBBLER_$part:STRING=AUTO" "$cache" ||
    fail "build/ holds $(grep "^WOBBLER_$part:" "$cache") after play.sh, not AUTO"
done
grep -q 'Not building the tools' "$work/build.log" ||
  fail "the configure step did not say which packages the tools would need"
usr_local=$(find "$root_dir/usr/local" | sort)
as_user "cmake --install build" >"$work/install.out" 2>"$work/install.err"
status=$?
sed 's/^/  /' "$work/install.err"
[ "$status" -ne 0 ] || fail "cmake --install build as a user wrote to /usr/local"
[ "$(find "$root_dir/usr/local" | sort)" = "$usr_local" ] ||
  fail "cmake --install build as a user left files under /usr/local"
own_line=$(sed -n 's/^  \(cmake --install build --prefix ~\/.local\)$/\1/p' "$work/install.err")
[ -n "$own_line" ] || fail "cmake --install build as a user did not say how to install for oneself"
pass "cmake --install build as a user: status $status, nothing installed, and \"$own_line\""

# 5. The line it named installs for the user, and the installed game starts from /.
as_user "$own_line" >"$work/own.log" 2>&1 || { tail -n 20 "$work/own.log"; fail "$own_line failed"; }
installed=$home/.local/games/wobbler
[ -x "$root_dir$installed" ] || fail "$own_line left no $installed"
(as_user_exec=1 as_user "cd / && exec $installed") >"$work/installed.out" 2>"$work/installed.err" &
game_pid=$!
play_first_frame installed "the game installed for the user ($installed) from /" ||
  { tail -n 5 "$work/installed.out" "$work/installed.err"; exit 1; }
finish
