# SPDX-License-Identifier: MIT
# xsession.sh -- sourced by the robustness scripts: the game on an X display of its own
#
# Every run gets its own Xvfb, so runs go in parallel and need no window lock.
# The caller sets: game (the binary), preload (LD_PRELOAD value, may be empty)
# and, for standard output as it happens, xs_line_buffered.
# After xs_start DIR RUNDIR: xs_display, xs_xvfb, xs_pid and xs_win are set;
# the game's streams are in RUNDIR/out and RUNDIR/err.

# Run directly, the scripts still get the settings the tests give the game.
xs_here=$(dirname "${BASH_SOURCE[0]}")
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(realpath "$xs_here/../lsan.supp"):print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

. "$xs_here/../support/owndisplay.sh"

# Starts Xvfb on a free display (sets xs_display, and xs_xvfb for xs_stop); 1 when it does not
# come up, with the reason in own_display_error.
xs_start_display() {
  local started=0
  start_xvfb "$1" || started=1
  xs_xvfb=$xvfb_pid
  xs_display=$xvfb_display
  return "$started"
}

# Starts the game in DIR on its display and waits for its window. Returns 1 (xs_why says
# why) when there is no display, or the game ended (or hung: poll_while_alive) with no window.
xs_start() {
  local dir=$1 rundir=$2
  xs_pid= xs_win= xs_why=
  if ! xs_start_display "$rundir"; then
    xs_why=$own_display_error
    return 1
  fi
  local load=$preload stdbuf=/usr/libexec/coreutils/libstdbuf.so
  # With xs_line_buffered set, standard output is line-buffered (coreutils'
  # stdbuf library, after the sanitizer runtime): lines show as they are printed.
  if [ -n "${xs_line_buffered:-}" ] && [ -e "$stdbuf" ]; then load="${load:+$load }$stdbuf"; fi
  (
    cd "$dir" || exit 1
    [ -n "${xs_line_buffered:-}" ] && export _STDBUF_O=L
    DISPLAY=$xs_display LD_PRELOAD=$load exec "$game"
  ) >"$rundir/out" 2>"$rundir/err" &
  xs_pid=$!
  poll_while_alive "$xs_pid" xs_find_window && return 0
  if kill -0 "$xs_pid" 2>/dev/null; then
    xs_why="no window after $hang_limit s"
  else
    xs_why="the game ended before its window opened"
  fi
  return 1
}
xs_find_window() {
  xs_win=$(DISPLAY=$xs_display xdotool search --name '^Wobbler adventure$' 2>/dev/null | head -n 1)
  [ -n "$xs_win" ]
}

# 0 when the window shows a drawn frame: before the first buffer swap it is
# all black, and every frame the game draws starts from its grey clear colour.
xs_drawn() {
  local max
  max=$(DISPLAY=$xs_display xwd -silent -id "$xs_win" 2>/dev/null |
    convert xwd:- -format '%[fx:maxima]' info: 2>/dev/null)
  [ -n "$max" ] && awk -v m="$max" 'BEGIN { exit !(m > 0) }'
}

# The number of distinct colours in the window: the clear colour alone is 1,
# the scene and the panel's text give thousands.
xs_colours() {
  DISPLAY=$xs_display xwd -silent -id "$xs_win" 2>/dev/null |
    convert xwd:- -format '%k' info: 2>/dev/null || echo 0
}

# Waits for a drawn frame while the game runs (1 when it ended or hung first).
xs_wait_drawn() {
  poll_while_alive "$xs_pid" xs_drawn
}

# Waits for the game to end; sets xs_status (124 when it hung and had to be killed).
xs_wait_end() {
  poll_while_alive "$xs_pid" false
  if kill -0 "$xs_pid" 2>/dev/null; then
    kill -9 "$xs_pid" 2>/dev/null
    wait "$xs_pid" 2>/dev/null
    xs_status=124
  else
    wait "$xs_pid"
    xs_status=$?
  fi
  xs_pid=
}

# The sanitizers' reports in the game's standard error, if any.
xs_sanitizer_report() {
  grep -E -m 3 '^==[0-9]+==ERROR|runtime error:|^SUMMARY: [A-Za-z]*Sanitizer|^Direct leak' "$1/err"
}

# Ends the game (if still running) and its display.
xs_stop() {
  if [ -n "${xs_pid:-}" ] && kill -0 "$xs_pid" 2>/dev/null; then
    kill -9 "$xs_pid" 2>/dev/null
    wait "$xs_pid" 2>/dev/null
  fi
  if [ -n "${xs_xvfb:-}" ]; then
    kill "$xs_xvfb" 2>/dev/null
    wait "$xs_xvfb" 2>/dev/null
  fi
  xs_pid= xs_xvfb=
}
