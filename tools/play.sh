#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# play.sh -- installs what is missing, builds the game and starts it beside its data/
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DWOBBLER_TESTS=OFF -DWOBBLER_TOOLS=OFF
cmake --build build -j"$(nproc)" --target wobbler
exec ./build/wobbler
