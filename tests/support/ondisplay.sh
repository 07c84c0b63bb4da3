#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ondisplay.sh -- runs a test program on the caller's X display, or on an Xvfb of its own when
# there is none: a packager's build runs ctest with no display at all
# Usage: ondisplay.sh PROGRAM [ARGUMENT...]
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
. "$(dirname "$0")/owndisplay.sh"
display_dir=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$display_dir"' EXIT
own_display "$display_dir" || { echo "ondisplay: $own_display_error" >&2; exit 1; }
"$@"
