#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# loader_test.sh -- builds the web page with emscripten and starts it in headless Chromium from
# hosts that serve it badly or oddly (tests/web/loader_test.mjs)
#
# Usage: loader_test.sh WORKDIR   (the page and its build go there)
set -euo pipefail
work=${1:?usage: loader_test.sh WORKDIR}
root=$(cd "$(dirname "$0")/../.." && pwd)
for program in em++ node; do
  command -v "$program" >/dev/null || {
    echo "loader_test: $program is missing (bash tools/install-deps.sh test installs it)" >&2
    exit 1
  }
done
mkdir -p "$work"
rm -rf "$work/site"
WOBBLER_WEB_BUILD="$work/build" bash "$root/tools/web/build.sh" "$work/site"
exec node "$root/tests/web/loader_test.mjs" "$work/site"
