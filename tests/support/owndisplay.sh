# SPDX-License-Identifier: MIT
# owndisplay.sh -- sourced by the shell tests and tools: an X display of the caller's own, so that
# no other program's windows (nor a display the caller happens to have) get in the way and the
# scripts run side by side

# hang_limit: how long a wait for the game (or the server) goes on while the process runs. It
# tells a hang from a slow machine, not how long a step takes: a loaded machine with 2 cores
# takes what it needs, far within it.
hang_limit=${WOBBLER_HANG_LIMIT:-300}

# poll_while_alive PID COMMAND...: runs COMMAND every 0.1 s until it succeeds. Returns 1 when
# PID has ended (and a last COMMAND fails too), or after hang_limit seconds.
poll_while_alive() {
  local pid=$1 end=$((SECONDS + hang_limit))
  shift
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || { "$@"; return; }
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# start_xvfb DIR [XVFB-OPTION...]: starts Xvfb on a free display (it names the number it took in
# DIR/display once it takes clients) with a screen of xvfb_screen (1280x1024x24 unless set); sets
# xvfb_pid, for the caller's clean-up, and xvfb_display (":N"). Returns 1, with the reason in
# own_display_error, when the server ends or hangs first. The server never resets: one that
# resets when its last client goes would put the pointer back in the middle of the screen,
# undoing a move made while no other client was connected.
start_xvfb() {
  local dir=$1
  shift
  own_display_error=
  xvfb_display=
  Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1280x1024x24}" -nolisten tcp -noreset "$@" \
    3>"$dir/display" 2>"$dir/xvfb" &
  xvfb_pid=$!
  if ! poll_while_alive "$xvfb_pid" test -s "$dir/display"; then
    own_display_error="Xvfb did not start: $(cat "$dir/xvfb")"
    return 1
  fi
  xvfb_display=":$(head -n 1 "$dir/display")"
}

# own_display DIR: the same, and DISPLAY exported for everything the caller starts.
own_display() {
  start_xvfb "$1" || return 1
  export DISPLAY=$xvfb_display
}

# pointer_outside WINDOW: whether the pointer, read back from the server, is outside WINDOW.
# Says where the pointer and the window are when it is not.
pointer_outside() {
  local X Y SCREEN WINDOW WIDTH HEIGHT
  eval "$(xdotool getmouselocation --shell 2>/dev/null)"
  local px=$X py=$Y
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)" || return 1
  if [ "$px" -ge "$X" ] && [ "$px" -lt $((X + WIDTH)) ] && [ "$py" -ge "$Y" ] &&
    [ "$py" -lt $((Y + HEIGHT)) ]; then
    echo "the pointer at $px,$py is inside the window at $X,$Y (${WIDTH}x$HEIGHT)"
    return 1
  fi
}
