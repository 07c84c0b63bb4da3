#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# install-deps.sh -- installs the Debian packages of a set, when missing:
#   play  building and playing the game
#   test  that and everything the tools and the tests need (the default)
# Usage: install-deps.sh [play|test]
set -euo pipefail

set_name=${1:-test}
case $set_name in
  play | test) ;;
  *)
    echo "install-deps: unknown set \"$set_name\" (play or test)" >&2
    exit 2
    ;;
esac

packages=(
  build-essential cmake pkg-config
  libsdl1.2-compat-dev libsdl-mixer1.2-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri
)
if [ "$set_name" = test ]; then
  packages+=(
  libgtest-dev libx11-dev
  zlib1g-dev
  libassimp-dev assimp-testmodels
  xvfb xauth xdotool imagemagick x11-apps x11-utils
  # installing and packaging: validators, the .deb, the Windows icon resource
  desktop-file-utils appstream appstream-util man-db file dpkg-dev fakeroot
  binutils-mingw-w64-x86-64 gcc-mingw-w64-x86-64 icoutils
  # robustness: the fuzz targets, memcheck and the monkey's XTest client
  clang-14 libclang-rt-14-dev valgrind libxtst-dev
  )
fi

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
