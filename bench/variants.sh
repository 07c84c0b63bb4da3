#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# variants.sh -- the bench's figures for several commits of the game's code, each built with
# today's bench, run in turn round after round so a busy machine weighs on all of them alike
#
#   bash bench/variants.sh ROUNDS NAME=COMMIT [NAME=COMMIT ...] [-- BENCH ARGUMENTS]
#   e.g. bash bench/variants.sh 5 before=HEAD~3 after=HEAD -- --rounds 3
#
# Prints, per variant, the median over the rounds of each figure's ratio to its bare baseline.
# Today's bench calls the game's start-up and resets (startup.h, resetSpeech, resetInventory,
# resetPhysics): a commit whose src/ has none of them does not build with it.
# Needs a display (run it under xvfb-run); builds in build-variants/ (git-ignored).
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=$1
shift
names=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  name=${1%%=*}
  commit=${1#*=}
  shift
  dir=build-variants/$name
  rm -rf "$dir"
  mkdir -p "$dir/tree"
  git archive "$commit" src | tar -x -C "$dir/tree"
  cp -r CMakeLists.txt bench tools "$dir/tree/"
  cmake -S "$dir/tree" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DWOBBLER_TESTS=OFF >/dev/null
  cmake --build "$dir/build" -j8 --target wobblerbench >/dev/null
  names+=("$name")
done
[ $# -gt 0 ] && shift

for ((r = 1; r <= rounds; r++)); do
  for name in "${names[@]}"; do
    build-variants/$name/build/bench/wobblerbench "$@" >"build-variants/$name/run-$r.txt"
  done
done

# One line per variant: the median over the rounds of every ratio the bench prints.
summary() {
  awk '
    function median(list,   n, a, i, j, t) {
      n = split(list, a, " ")
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
      if (n == 0) return "-"
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    /^(house|beach|bank|voyage|island|ending) +\|/ {
      split($0, f, "|"); scene = $1; wall[scene] = wall[scene] " " f[4] + 0
      split(f[5], h, " "); heap[scene] = heap[scene] " " h[1] - substr(h[2], 2) }
    /^  cpu +\|/ { split($0, f, "|"); cpu[scene] = cpu[scene] " " f[4] + 0 }
    /^Catch-up/ { section = "catchup" }
    /^Start-up/ { section = "startup" }
    /^ratio/ { v = $2; sub(/;$/, "", v); if (section == "catchup") catchup = catchup " " v; else startup = startup " " v }
    END {
      printf "%-10s", variant
      n = split("house beach bank voyage island ending", order, " ")
      for (i = 1; i <= n; i++) { s = order[i]; printf " | %-6s %5.2f %5.2f %5.1f", s, median(wall[s]), median(cpu[s]), median(heap[s]) }
      printf " | start-up %s | catch-up %s\n", median(startup), median(catchup)
    }' variant="$1" "${@:2}"
}

echo "per scene: frame ratio (wall clock), frame ratio (processor time), heap calls per frame beyond the bare frame's"
for name in "${names[@]}"; do
  summary "$name" build-variants/$name/run-*.txt
done
