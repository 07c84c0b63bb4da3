#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# install-deps.sh -- installs the Debian packages of a set (tools/packages.txt), when missing:
#   play  building and playing the game
#   test  that and everything the tools, the tests and packaging need (the default)
# Usage: install-deps.sh [play|test]   (as root, or as a user with sudo; otherwise it prints the
# command to run as root)
set -euo pipefail

set_name=${1:-test}
case $set_name in
  play) sets='^play$' ;;
  test) sets='^(play|test)$' ;;
  *)
    echo "install-deps: unknown set \"$set_name\" (play or test)" >&2
    exit 2
    ;;
esac

mapfile -t packages < <(awk -v sets="$sets" '!/^#/ && NF >= 2 && $1 ~ sets { print $2 }' \
  "$(dirname "$0")/packages.txt")

# The packages of the set that are not installed, into missing.
find_missing() {
  missing=()
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
}
find_missing
[ ${#missing[@]} -eq 0 ] && exit 0

# apt-get can end well and still leave a package out (held, or another name in this release):
# only the packages found installed afterwards count.
installed_or_fail() {
  find_missing
  [ ${#missing[@]} -eq 0 ] && exit 0
  echo "install-deps: still missing after apt-get: ${missing[*]}" >&2
  exit 1
}

export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" -eq 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
  installed_or_fail
fi
# A fresh Debian has no sudo, and without it (or its password) a user cannot install packages:
# say what to run as root rather than fail on a command that is not there.
as_root="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if command -v sudo >/dev/null && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
  echo "install-deps: installing ${missing[*]} (sudo)"
  sudo apt-get update -q && sudo apt-get install -y -q --no-install-recommends "${missing[@]}" &&
    installed_or_fail
fi
echo "install-deps: missing ${missing[*]}; install them as root, then run this again:" >&2
echo "  su -c '$as_root'" >&2
exit 1
