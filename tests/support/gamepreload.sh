# SPDX-License-Identifier: MIT
# gamepreload.sh -- sourced by the script tests: what to preload into the game binary
#
# Under AddressSanitizer Mesa unloads its driver when the display closes, and
# LeakSanitizer then meets blocks the driver's globals held, with no module name
# to match a suppression against. Keeping the driver loaded keeps them reachable.
# Usage: game_preload BINARY   (prints the LD_PRELOAD value, empty without ASan)
game_preload() {
  local asan dri
  asan=$(ldd "$1" | awk '/libasan/ { print $3 }')
  dri=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
  if [ -n "$asan" ] && [ -n "$dri" ]; then echo "$asan $dri"; fi
}
