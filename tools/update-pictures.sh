#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# update-pictures.sh -- draws every reference state through the game's own code and writes
# tests/reference/*.png and the README pictures in docs/ from the same renders
#
# Run after anything that changes what the game draws (code or data/), then look at the
# pictures and commit them together. Builds only the picture test, in the sanitizer build
# that tools/test.sh uses, so the references are drawn exactly as the test draws them.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-test
cmake --preset test >/dev/null
cmake --build "$build" -j"$(nproc)" --target pictures_test

# Every state, in one process, as the test runs them.
run=("$build/tests/pictures_test" --gtest_filter='States/Pictures.*')
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${run[@]}")
fi
WOBBLER_UPDATE_PICTURES=1 "${run[@]}"

git status --short -- tests/reference docs
