#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# run.sh -- runs one fuzz target over a scratch copy of its seed corpus and counts executions and findings
#
# Usage: fuzz/run.sh BUILD-DIR TARGET [LIBFUZZER-OPTION...]
#   TARGET is loadobject, loadtga or opencrd; BUILD-DIR holds TARGET_fuzz (see fuzz/CMakeLists.txt).
#   Without options it runs for 20 s in one process (what the tests do). A long run:
#     fuzz/run.sh build/fuzz loadobject -runs=5000000 -jobs=2 -workers=2
# Each finding (crash, leak, timeout, out of memory) is kept in BUILD-DIR/findings/TARGET/ and
# replays with: BUILD-DIR/TARGET_fuzz FILE
set -uo pipefail

build=$(realpath "${1:?usage: run.sh BUILD-DIR TARGET [OPTION...]}")
target=${2:?usage: run.sh BUILD-DIR TARGET [OPTION...]}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
program=$build/${target}_fuzz
seeds=$here/corpus/$target
[ -x "$program" ] || { echo "run.sh: no fuzz target $program" >&2; exit 2; }
[ -d "$seeds" ] || { echo "run.sh: no seed corpus $seeds" >&2; exit 2; }
options=("$@")
[ ${#options[@]} -eq 0 ] && options=(-max_total_time=20)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
cp "$seeds"/* "$work/corpus/"

# The loaders' own lines (one "DEBUG" per model, a line per damaged file)
# would drown libFuzzer's; -close_fd_mask keeps its reports and the
# sanitizers' on a stream of their own. Inputs up to 64 KiB leave room for
# models of a few hundred triangles.
cd "$work"
"$program" -close_fd_mask=3 -print_final_stats=1 -timeout=10 -max_len=65536 \
  -artifact_prefix="$work/artifacts/" "${options[@]}" corpus >"$work/log" 2>&1
status=$?

# With -jobs every job writes fuzz-N.log (and log repeats each one as it
# ends); otherwise all is in log.
logs=()
for f in "$work"/fuzz-*.log; do [ -e "$f" ] && logs+=("$f"); done
[ ${#logs[@]} -eq 0 ] && logs=("$work/log")
executions=$(cat "${logs[@]}" | awk '/^stat::number_of_executed_units:/ { n += $2 } END { print n + 0 }')
findings=$(find "$work/artifacts" -type f | wc -l)
reports=$(cat "$work/log" "${logs[@]}" | grep -cE '^==[0-9]+==ERROR|runtime error:|^SUMMARY: ' || true)
seed=$(grep -m1 -o 'Seed: [0-9]*' "$work/log" || true)
echo "$target: $executions executions in ${#logs[@]} log(s), $findings finding(s), $seed"

if [ "$findings" -gt 0 ] || [ "$reports" -gt 0 ] || [ "$status" -ne 0 ]; then
  mkdir -p "$build/findings/$target"
  cp "$work"/artifacts/* "$build/findings/$target/" 2>/dev/null
  echo "$target: FAILED (status $status); findings kept in $build/findings/$target" >&2
  cat "${logs[@]}" | grep -vE '^#[0-9]+' | tail -n 60 >&2
  exit 1
fi
[ "$executions" -gt 0 ] || { echo "$target: nothing ran" >&2; tail -n 20 "$work/log" >&2; exit 1; }
