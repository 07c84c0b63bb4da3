#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# play.sh -- installs what is missing, builds the game and starts it beside its data/
#
# It builds in build-play/, a folder of its own, with the tools and the tests left out: build/
# stays whatever cmake -S . -B build makes of it, and this script whatever build/ holds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh play
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=Release -DWOBBLER_TESTS=OFF -DWOBBLER_TOOLS=OFF
cmake --build build-play -j"$(nproc)" --target wobbler
exec ./build-play/wobbler
