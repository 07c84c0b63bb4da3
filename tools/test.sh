#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# test.sh -- installs what is missing, builds with sanitizers and runs every test, each on a
# display of its own when there is none
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh test
# Everything, or a loud failure: the tools and the tests must not be left out for a missing package.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DWOBBLER_SANITIZE=ON \
  -DWOBBLER_TOOLS=ON -DWOBBLER_TESTS=ON -DWOBBLER_PACKAGE_TESTS=ON
cmake --build build-test -j"$(nproc)"

ctest --test-dir build-test --output-on-failure -j"$(nproc)"
