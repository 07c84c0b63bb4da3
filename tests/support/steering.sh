# SPDX-License-Identifier: MIT
# steering.sh -- sourced by the story scripts, after gamescript.sh: the hero walked to a place of
# the scene by the walk steps the game prints, read as it goes. The caller defines how it walks
# and turns: walk_for SECONDS, and turn_for DIRECTION SECONDS (-1 left, 1 right); the game's
# standard output is $work/out, line-buffered by stdbuf_preload.

# stdbuf_preload LIBRARY...: the game's preload list with coreutils' stdbuf library (and any
# others) put after the sanitizer's runtime, which must come first, so the game's output comes a
# line at a time.
stdbuf_preload() {
  local lib first rest
  lib=$(ls /usr/libexec/coreutils/libstdbuf.so /usr/lib/*/coreutils/libstdbuf.so 2>/dev/null | head -n 1)
  [ -n "$lib" ] || fail "no libstdbuf.so (coreutils) to line-buffer the game's output"
  read -r first rest <<<"$preload"
  preload="${first:+$first }$lib${*:+ $*}${rest:+ $rest}"
}

alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game ended"; }

# The last n walk-step lines: the game prints the hero's x and y negated.
steps() { tail -n 400 "$work/out" | awk 'NF == 2 && $1 ~ /^-?[0-9]+\.[0-9]+$/ { print -$1, -$2 }' | tail -n "$1"; }
walked=0
step_count() { grep -cE '^-?[0-9]+\.[0-9]+ -?[0-9]+\.[0-9]+$' "$work/out"; }
stepped() { [ "$(step_count)" -gt "$walked" ]; }

# walk_to X Y R: walks the hero to (x, y) of the scene, to within r.
walk_to() {
  local tx=$1 ty=$2 r=$3 plan
  for _ in $(seq 60); do
    alive
    # A short walk shows where he stands: once the game has taken steps with it.
    walked=$(step_count)
    walk_for 0.06
    poll_while_alive "$game_pid" stepped || fail "the game took no step when the hero walked"
    plan=$(steps 40 | awk -v tx="$tx" -v ty="$ty" -v r="$r" '
      NR == 1 { x0 = $1; y0 = $2 } { x = $1; y = $2 }
      END {
        pi = atan2(0, -1); dx = tx - x; dy = ty - y; d = sqrt(dx * dx + dy * dy)
        if (d < r) { print "there", x, y; exit }
        face = atan2(y - y0, x - x0); want = atan2(dy, dx)
        e = (want - face) * 180 / pi
        while (e > 180) e -= 360
        while (e <= -180) e += 360
        print "go", x, y, e, d
      }')
    set -- $plan
    [ "$1" = there ] && return 0
    local e=$4 d=$5
    if awk -v e="$e" 'BEGIN { exit !(e > 6 || e < -6) }'; then
      # 200 degrees a second; turning left is counter-clockwise.
      local direction=-1
      awk -v e="$e" 'BEGIN { exit !(e < 0) }' && direction=1
      turn_for "$direction" "$(awk -v e="$e" 'BEGIN { if (e < 0) e = -e; printf "%.3f", e / 200 }')"
    else
      # 10 units a second, stopping a little short.
      walk_for "$(awk -v d="$d" 'BEGIN { d = d - 0.15; if (d > 3) d = 3; if (d < 0.02) d = 0.02; printf "%.3f", d / 10 }')"
    fi
  done
  fail "the hero did not reach ($tx, $ty): last at $(steps 1)"
}
