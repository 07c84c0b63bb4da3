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

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" -eq 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
  exit
fi
# A fresh Debian has no sudo, and without it (or its password) a user cannot install packages:
# say what to run as root rather than fail on a command that is not there.
as_root="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if command -v sudo >/dev/null && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
  echo "install-deps: installing ${missing[*]} (sudo)"
  sudo apt-get update -q && sudo apt-get install -y -q --no-install-recommends "${missing[@]}" && exit 0
fi
echo "install-deps: missing ${missing[*]}; install them as root, then run this again:" >&2
echo "  su -c '$as_root'" >&2
exit 1
