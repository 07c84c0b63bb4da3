# SPDX-License-Identifier: MIT
# gamescript.sh -- sourced by the shell tests and tools that run the real game: a scratch folder
# and a display of their own, the checks, the game's window and the game's end
#
# After script_setup NAME [stop]: work is a folder removed at exit, together with the game
# (game_pid) and the display (xvfb_pid); DISPLAY names that display; preload holds what the
# game binary needs preloaded (gamepreload.sh). fail counts a failure and the script goes on
# (finish reports them all), or with "stop" it ends the script at the first.
support_dir=$(dirname "${BASH_SOURCE[0]}")
. "$support_dir/owndisplay.sh"
. "$support_dir/gamepreload.sh"

script_setup() {
  script_name=$1
  script_stops=${2:-}
  failures=0
  work=$(mktemp -d)
  game_pid=
  xvfb_pid=
  trap script_cleanup EXIT
  own_display "$work" || { echo "$script_name: $own_display_error" >&2; exit 1; }
  # A test of the real window: no offscreen driver, whatever the caller's environment asks.
  unset SDL_VIDEODRIVER
}

script_cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}

# game_binary NAME BINARY: the binary's full path (preload set for it), or the script ends.
# Also checks that the working directory holds data/ and that the X tools are installed.
game_binary() {
  local bin=$2
  [ -x "$bin" ] || { echo "$1: $bin is not a program" >&2; exit 1; }
  [ -d data ] || { echo "$1: no data/ in $(pwd)" >&2; exit 1; }
  for tool in Xvfb xdotool xwd convert; do
    command -v "$tool" >/dev/null || { echo "$1: $tool is missing" >&2; exit 1; }
  done
  game=$(realpath "$bin")
  preload=$(game_preload "$game")
}

pass() { echo "ok: $*"; }
fail() {
  if [ -z "$script_stops" ]; then
    echo "FAIL: $*"
    failures=$((failures + 1))
    return
  fi
  echo "$script_name: $*" >&2
  for f in out err; do
    [ -s "$work/$f" ] && { echo "--- game std$f (last lines):" >&2; tail -n 5 "$work/$f" >&2; }
  done
  exit 1
}
# The last line of a script that goes on after a failure; its status says whether any came.
finish() {
  echo "$script_name: $failures failure(s)"
  [ "$failures" -eq 0 ]
}

# start_window: waits for the window of the game just started (game_pid), focuses it and
# checks its size; the script stops when there is none.
start_window() {
  if ! wait_window "$game_pid"; then
    kill -0 "$game_pid" 2>/dev/null || script_stops=1 fail "the game ended before its window opened"
    script_stops=1 fail "no window titled \"Wobbler adventure\""
  fi
  focus_window
}

# wait_window PID: waits for a shown window titled "Wobbler adventure" (the newest: a resize may
# replace it); sets win. Returns 1 when PID ended first (or hung: poll_while_alive).
wait_window() {
  win=
  poll_while_alive "$1" game_window
}
game_window() {
  win=$(xdotool search --onlyvisible --name '^Wobbler adventure$' 2>/dev/null | tail -n 1)
  [ -n "$win" ]
}

# focus_window: keeps win focused and the pointer inside it, since losing either would freeze
# the game (an activation event with no gain); sets X, Y, WIDTH and HEIGHT from its geometry.
focus_window() {
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  xdotool mousemove --window "$win" 512 300
  eval "$(xdotool getwindowgeometry --shell "$win")"
}

# wait_end PID: waits for PID to end by itself; sets status (124 when it hung and was killed).
# Then lets go of Escape on the server: xdotool presses a key of the focused window through
# XTest, and when that press ends the game its release goes to a window that is gone and is
# lost. The display never resets, so the next game would find Escape down at its first focus
# (SDL reads the keyboard's state then) and end at once.
wait_end() {
  local pid=$1
  poll_while_alive "$pid" false
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid"
    status=124
  else
    wait "$pid"
    status=$?
  fi
  [ -z "${DISPLAY:-}" ] || xdotool keyup Escape >/dev/null 2>&1 || true
}

# end_with_escape: Escape ends the game (game_pid, standard output in work/out) as it ends
# normally: status 0 and "Closing game".
end_with_escape() {
  xdotool key --clearmodifiers Escape
  wait_end "$game_pid"
  game_pid=
  [ "$status" -ne 124 ] || fail "Escape did not end the game"
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
  grep -qx "Closing game" "$work/out" || fail "no \"Closing game\" line"
}
