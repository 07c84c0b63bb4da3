# SPDX-License-Identifier: MIT
# owndisplay.sh -- sourced by the shell tests and tools: an X display of the caller's own, so that
# no other program's windows (nor a display the caller happens to have) get in the way and the
# scripts run side by side

# start_xvfb DIR [XVFB-OPTION...]: starts Xvfb on a free display (it names the number it took in
# DIR/display); sets xvfb_pid, for the caller's clean-up, and xvfb_display (":N"). Returns 1,
# with the reason in own_display_error, when the server does not come up within 10 s.
start_xvfb() {
  local dir=$1
  shift
  own_display_error=
  xvfb_display=
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$dir/display" 2>"$dir/xvfb" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$dir/display" ]; then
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
