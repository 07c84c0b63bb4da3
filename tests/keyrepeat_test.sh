#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# keyrepeat_test.sh -- a held key repeats as the game asks SDL to: after a delay of 100 ms, one
# repeat every 30 ms, each acting like a fresh press
#
# Usage: keyrepeat_test.sh WOBBLER_BINARY   (run from the folder that holds data/)
# The game runs on a copy of data/ without the use verb's sound: every use from idle then tells
# on standard error that it could not play ("Virhe : "), so each press and each repeat of a held
# u leaves one mark there. The marks are stamped as they arrive; the test holds u on the beach,
# where nothing is in reach and the verb stays idle, and measures the gaps between them.
set -u

. "$(dirname "$0")/support/gamescript.sh"
game_binary keyrepeat_test "${1:?usage: keyrepeat_test.sh WOBBLER_BINARY}"
script_setup keyrepeat_test stop

mkdir "$work/game" "$work/game/data"
for file in data/*; do
  [ "$(basename "$file")" = aani5.wav ] || ln -s "$(realpath "$file")" "$work/game/data/"
done

# Each mark, stamped in microseconds of the wall clock as it is read; the words go on to err.
mkfifo "$work/err.fifo"
(
  while IFS= read -r -d ' ' word; do
    [ "$word" = Virhe ] && echo "${EPOCHREALTIME/./}" >>"$work/stamps"
    printf '%s ' "$word" >>"$work/err"
  done <"$work/err.fifo"
) &
stamper_pid=$!
(cd "$work/game" && SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LD_PRELOAD=$preload \
  exec "$game" >"$work/out" 2>"$work/err.fifo") &
game_pid=$!
start_window

# A small window draws its frames in a fraction of the repeat interval, so the repeats that
# the game's loop picks up between two frames come on time. The pointer stays inside it.
xdotool windowsize "$win" 160 120
sleep 0.5
wait_window "$game_pid" || fail "the window went away after the resize"
xdotool windowfocus "$win" 2>/dev/null
xdotool mousemove --window "$win" 80 60

touch "$work/stamps"
marks() { wc -l <"$work/stamps"; }

# The verbs wait while the intro shows. The first use that gets through takes the hero out of
# the house door to the beach, and leaves the first mark.
for _ in $(seq 120); do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the intro was over"
  [ "$(marks)" -ge 1 ] && break
  xdotool key u
  sleep 0.5
done
[ "$(marks)" -ge 1 ] || fail "no use verb got through in 60 s (no \"Virhe\" on standard error)"
sleep 0.5
before=$(marks)

xdotool keydown u
sleep 2.5
xdotool keyup u
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended while u was held"

# The press, its first repeat, then the rest: SDL sends the first repeat one interval after the
# delay (about 130 ms after the press), the others one interval apart. The game takes a repeat that is due at its next pass through the events, so a gap
# is the interval plus up to one frame, never less: the tenth percentile of the gaps is the
# interval with little of the frame in it, and a stamp read late (which shortens the gap after
# it) moves it little. The median, which carries about half a frame, is shown beside it.
read -r count delay interval median < <(tail -n +"$((before + 1))" "$work/stamps" | awk '
  { t[NR] = $1 }
  END {
    if (NR < 3) { print NR, 0, 0, 0; exit }
    n = 0
    for (k = 3; k <= NR; k++) gap[++n] = (t[k] - t[k - 1]) / 1000
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (gap[j] < gap[i]) { g = gap[i]; gap[i] = gap[j]; gap[j] = g }
    low = gap[int((n + 9) / 10)]
    median = n % 2 ? gap[(n + 1) / 2] : (gap[n / 2] + gap[n / 2 + 1]) / 2
    printf "%d %.1f %.1f %.1f\n", NR, (t[2] - t[1]) / 1000, low, median
  }')
echo "keyrepeat_test: u held 2.5 s: $count uses; first repeat after $delay ms, then one every" \
  "$interval ms (tenth percentile of the gaps; median $median ms)"

# 2.5 s at 30 ms apart make about 80 repeats, at 40 ms about 60.
[ "$count" -ge 40 ] || fail "only $count uses while u was held 2.5 s: the key does not repeat"
awk -v d="$delay" 'BEGIN { exit !(d >= 115 && d <= 200) }' ||
  fail "the first repeat came $delay ms after the press, not about 130 (100 ms and one interval)"
awk -v i="$interval" 'BEGIN { exit !(i >= 22 && i <= 36) }' ||
  fail "the repeats came every $interval ms, not every 30"

end_with_escape
kill "$stamper_pid" 2>/dev/null
echo "keyrepeat_test: ok"
