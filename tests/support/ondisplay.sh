#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ondisplay.sh -- runs a test program on an Xvfb of its own, whatever display the caller has:
# tests run side by side, and their windows on one display with no window manager would
# overlap and read each other's pixels (run a program directly to watch it on yours)
# Usage: ondisplay.sh PROGRAM [ARGUMENT...]
. "$(dirname "$0")/owndisplay.sh"
display_dir=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$display_dir"' EXIT
own_display "$display_dir" || { echo "ondisplay: $own_display_error" >&2; exit 1; }
"$@"
