#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# install-deps.sh -- installs the Debian packages of a set (tools/packages.txt), when missing:
#   play  building and playing the game
#   test  that and everything the tools, the tests and packaging need (the default)
# Usage: install-deps.sh [play|test]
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

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
