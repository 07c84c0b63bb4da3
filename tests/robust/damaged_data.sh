#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# damaged_data.sh -- every asset file missing, empty, cut in half, random and with a flipped header
# byte: the game still starts, draws, and ends on Escape with "Closing game", status 0 and no
# sanitizer report
#
# Usage: damaged_data.sh WOBBLER-BINARY DAMAGE-PROGRAM   (working directory: where data/ is)
# DAMAGE_JOBS runs at a time (default: half the cores, 2 to 8); DAMAGE_SEED seeds the random bytes.
set -uo pipefail

game=$(realpath "${1:?usage: damaged_data.sh WOBBLER-BINARY DAMAGE-PROGRAM}")
damage=$(realpath "${2:?usage: damaged_data.sh WOBBLER-BINARY DAMAGE-PROGRAM}")
here=$(dirname "$(realpath "$0")")
[ -d data ] || { echo "damaged_data: no data/ in $PWD" >&2; exit 1; }
for tool in Xvfb xdotool xwd convert; do
  command -v "$tool" >/dev/null || { echo "damaged_data: $tool is missing" >&2; exit 1; }
done
. "$here/xsession.sh"
. "$here/../support/gamepreload.sh"
preload=$(game_preload "$game")
seed=${DAMAGE_SEED:-14}
jobs=${DAMAGE_JOBS:-$(($(nproc) / 2))}
[ "$jobs" -lt 2 ] && jobs=2
[ "$jobs" -gt 8 ] && jobs=8
modes=(missing empty half random flip)

tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait; rm -rf "$tmp"' EXIT

# One run, in a scratch copy of data/ with one file damaged; writes its
# verdict to RUNDIR/result ("ok", or what went wrong).
run_case() {
  local file=$1 mode=$2 rundir=$3
  trap xs_stop EXIT
  mkdir -p "$rundir/game"
  cp -r data "$rundir/game/"
  verdict() { echo "$*" >"$rundir/result"; }
  if ! "$damage" "$mode" "$rundir/game/data/$file" "$seed" 2>"$rundir/err"; then
    verdict "could not damage the file"
  elif ! xs_start "$rundir/game" "$rundir"; then
    verdict "$xs_why"
  elif ! xs_wait_drawn; then
    verdict "no frame drawn"
  else
    DISPLAY=$xs_display xdotool key --window "$xs_win" Escape
    xs_wait_end
    local report
    report=$(xs_sanitizer_report "$rundir")
    if [ -n "$report" ]; then
      verdict "sanitizer report: $report"
    elif [ "$xs_status" -eq 124 ]; then
      verdict "still running $hang_limit s after Escape"
    elif [ "$xs_status" -ne 0 ]; then
      verdict "exit status $xs_status"
    elif ! grep -qx 'Closing game' "$rundir/out"; then
      verdict "no \"Closing game\" line"
    else
      verdict ok
    fi
  fi
  xs_stop
  rm -rf "$rundir/game"
}

# Every file the game reads; a licence notice beside a file is for people, never opened.
cases=()
while IFS= read -r file; do
  for mode in "${modes[@]}"; do cases+=("$file $mode"); done
done < <(cd data && find . -type f ! -name '*.license' | sed 's|^\./||' | LC_ALL=C sort)
[ ${#cases[@]} -gt 0 ] || { echo "damaged_data: data/ holds no files" >&2; exit 1; }

echo "damaged_data: ${#cases[@]} runs, $jobs at a time, random bytes from seed $seed"
start=$SECONDS
for k in "${!cases[@]}"; do
  read -r file mode <<<"${cases[$k]}"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run_case "$file" "$mode" "$tmp/run$k" &
done
wait

# The table: one row per file, one column per kind of damage.
passed=0
failures=()
printf '%-24s' file
printf ' %-7s' "${modes[@]}"
echo
last=
for k in "${!cases[@]}"; do
  read -r file mode <<<"${cases[$k]}"
  if [ "$file" != "$last" ]; then
    [ -n "$last" ] && echo
    printf '%-24s' "$file"
    last=$file
  fi
  result=$(cat "$tmp/run$k/result" 2>/dev/null || echo "no verdict")
  if [ "$result" = ok ]; then
    passed=$((passed + 1))
    printf ' %-7s' ok
  else
    printf ' %-7s' FAIL
    failures+=("$k")
  fi
done
echo
for k in "${failures[@]}"; do
  echo "FAIL: ${cases[$k]}: $(cat "$tmp/run$k/result" 2>/dev/null || echo 'no verdict')"
  tail -n 15 "$tmp/run$k/err" 2>/dev/null | sed 's/^/    /'
done
echo "damaged_data: $passed of ${#cases[@]} runs passed in $((SECONDS - start)) s"
[ "$passed" -eq "${#cases[@]}" ]
