#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# web_test.sh -- builds the web page with emscripten and plays it in headless Chromium
# (tests/web/page_test.mjs)
#
# Usage: web_test.sh WORKDIR   (the page, its build and any failing pictures go there)
set -euo pipefail
work=${1:?usage: web_test.sh WORKDIR}
root=$(cd "$(dirname "$0")/../.." && pwd)
for program in em++ node; do
  command -v "$program" >/dev/null || {
    echo "web_test: $program is missing (bash tools/install-deps.sh test installs it)" >&2
    exit 1
  }
done
mkdir -p "$work"
rm -rf "$work/site"
WOBBLER_WEB_BUILD="$work/build" bash "$root/tools/web/build.sh" "$work/site"
exec node "$root/tests/web/page_test.mjs" "$work/site" "$root/tests/reference" "$work"
