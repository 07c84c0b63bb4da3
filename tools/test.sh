#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# test.sh -- installs what is missing, builds with sanitizers and runs every test,
# headless under Xvfb when there is no display
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DWOBBLER_SANITIZE=ON
cmake --build build-test -j"$(nproc)"

run=(ctest --test-dir build-test --output-on-failure -j"$(nproc)")
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi
"${run[@]}"
