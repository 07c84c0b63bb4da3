# owndisplay.sh -- sourced by the shell tests: an X display of the test's own, so that no other
# program's windows (nor a display the caller happens to have) get in the way and the scripts
# run side by side

# own_display DIR: starts Xvfb on a free display (it names the number it took in DIR/display),
# exports DISPLAY and sets xvfb_pid for the caller's clean-up. Returns 1, with the reason in
# own_display_error, when the server does not come up within 10 s.
own_display() {
  local dir=$1
  own_display_error=
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$dir/display" ]; then
    own_display_error="Xvfb did not start: $(cat "$dir/xvfb")"
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$dir/display")"
}
