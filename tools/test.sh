#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# test.sh -- installs what is missing, builds with sanitizers and runs every test, each on a
# display of its own when there is none
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh test
# The test preset (CMakePresets.json): everything, or a loud failure, since the tools and the
# tests must not be left out for a missing package; warnings are errors.
cmake --preset test
cmake --build --preset test -j"$(nproc)"

ctest --preset test -j"$(nproc)"
