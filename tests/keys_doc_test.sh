#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# keys_doc_test.sh -- the keys the README and the manual page list are the keys the game binds
# (src/game/input.cpp's keyTable), in the same order and with the same words in both documents;
# and their pad and touch controls are the game's controlTable, in its order, with its names,
# keys, pad inputs and touch flags
# Usage: keys_doc_test.sh [ignored]   (working directory: the checkout)
set -uo pipefail

checkout=$PWD
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# The names the documents give a key, as the SDLK_ names the code binds.
sdlk_of() {
  case $1 in
    Up) echo UP ;;
    Down) echo DOWN ;;
    Left) echo LEFT ;;
    Right) echo RIGHT ;;
    Esc) echo ESCAPE ;;
    F[0-9]*) echo "$1" ;;
    [A-Z]) tr 'A-Z' 'a-z' <<<"$1" ;;
    *) echo "UNKNOWN($1)" ;;
  esac
}

# "key<TAB>what it does", one line per documented key; "Up / Down" rows give two keys.
readme_rows() {
  awk -F'|' '/^\| Key \|/ { inside = 1; next }
    inside && /^\|---/ { next }
    inside && /^\|/ { gsub(/^ +| +$/, "", $2); gsub(/^ +| +$/, "", $3); print $2 "\t" $3; next }
    inside { exit }' "$checkout/README.md"
}
manpage_rows() {
  awk '/^\.SH KEYS/ { inside = 1; next }
    inside && /^\.SH/ { exit }
    inside && /^\.TP/ { want = 1; next }
    inside && want == 1 { key = $0; sub(/^\.BR? /, "", key); gsub(/"/, "", key); gsub(/ +/, " ", key); want = 2; next }
    inside && want == 2 { print key "\t" $0; want = 0 }' "$checkout/dist/wobbler.6.in"
}
keys_of() {
  cut -f1 | sed 's| / |\n|' | while read -r name; do sdlk_of "$name"; done
}
# The same words, whatever the case of the first letter and a closing full stop.
words_of() {
  cut -f2 | sed -E 's/\.$//; s/^(.)/\L\1/'
}

bound=$(awk '/keyTable = \{\{/ { inside = 1; next } inside && /^\}\};/ { exit }
  inside { while (match($0, /\{SDLK_[A-Za-z0-9_]+,/)) {
      print substr($0, RSTART + 6, RLENGTH - 7); $0 = substr($0, RSTART + RLENGTH) } }' \
  "$checkout/src/game/input.cpp" | sort)
[ -n "$bound" ] || fail "no keyTable entries found in src/game/input.cpp"

readme=$(readme_rows)
manpage=$(manpage_rows)
[ -n "$readme" ] || fail "no key table in README.md"
[ -n "$manpage" ] || fail "no KEYS section in dist/wobbler.6.in"

for doc in readme manpage; do
  rows=${!doc}
  documented=$(keys_of <<<"$rows" | sort)
  if [ "$documented" = "$bound" ]; then
    pass "$doc lists exactly the bound keys ($(wc -l <<<"$bound") keys)"
  else
    fail "$doc's keys differ from keyTable's (< documented, > bound):"
    diff <(echo "$documented") <(echo "$bound") | grep '^[<>]'
  fi
done

if [ "$(cut -f1 <<<"$readme")" = "$(cut -f1 <<<"$manpage")" ] &&
  [ "$(words_of <<<"$readme")" = "$(words_of <<<"$manpage")" ]; then
  pass "README and manual page say the same of every key, in the same order"
else
  fail "README and manual page describe the keys differently (< README, > manual page):"
  diff <(paste <(cut -f1 <<<"$readme") <(words_of <<<"$readme")) \
    <(paste <(cut -f1 <<<"$manpage") <(words_of <<<"$manpage")) | grep '^[<>]'
fi

# ------------------------------------------------------------------ the controls

# The words both documents use for each pad input of the control table.
pad_words() {
  case $1 in
    padUp) echo "d-pad or left stick up" ;;
    padDown) echo "d-pad or left stick down" ;;
    padLeft) echo "d-pad or left stick left" ;;
    padRight) echo "d-pad or left stick right" ;;
    padSouth) echo "A (the bottom face button)" ;;
    padEast) echo "B (the right face button)" ;;
    padWest) echo "X (the left face button)" ;;
    padNorth) echo "Y (the top face button)" ;;
    padShoulder) echo "either shoulder button" ;;
    padStart) echo "Start or Back, held for a second or pressed twice within half a second" ;;
    padNone) echo "none" ;;
    *) echo "UNKNOWN($1)" ;;
  esac
}

# "name<TAB>SDLK<TAB>pad words<TAB>yes|no", one line per control, in the table's order.
table_controls() {
  awk '/controlTable = \{\{/ { inside = 1; next } inside && /^\}\};/ { exit }
    inside && match($0, /\{SDLK_[A-Za-z0-9_]+, "[^"]+", (true|false), pad[A-Za-z]+\}/) {
      entry = substr($0, RSTART + 1, RLENGTH - 2)
      split(entry, f, /, /)
      name = entry; sub(/^[^"]*"/, "", name); sub(/".*$/, "", name)
      print name "\t" substr(f[1], 6) "\t" f[length(f)] "\t" (f[length(f) - 1] == "true" ? "yes" : "no")
    }' "$checkout/src/game/input.cpp" |
    while IFS=$'\t' read -r name sym pad touch; do
      printf '%s\t%s\t%s\t%s\n' "$name" "$sym" "$(pad_words "$pad")" "$touch"
    done
}
readme_controls() {
  awk -F'|' '/^\| Control \| Key \| Pad \| Touch \|/ { inside = 1; next }
    inside && /^\|---/ { next }
    inside && /^\|/ { for (i = 2; i <= 5; i++) gsub(/^ +| +$/, "", $i); print $2 "\t" $3 "\t" $4 "\t" $5; next }
    inside { exit }' "$checkout/README.md" |
    while IFS=$'\t' read -r name key pad touch; do
      printf '%s\t%s\t%s\t%s\n' "$name" "$(sdlk_of "$key")" "$pad" "$touch"
    done
}
manpage_controls() {
  awk '/^\.SH GAMEPAD AND TOUCH/ { inside = 1; next }
    inside && /^\.SH/ { exit }
    inside && /^\.TP/ { want = 1; next }
    inside && want == 1 { name = $0; sub(/^\.B /, "", name); want = 2; next }
    inside && want == 2 { print name "\t" $0; want = 0 }' "$checkout/dist/wobbler.6.in" |
    while IFS=$'\t' read -r name line; do
      if [[ $line =~ ^Key\ ([^;]+)\;\ pad:\ (.+)\;\ touch:\ (yes|no)\.$ ]]; then
        printf '%s\t%s\t%s\t%s\n' "$name" "$(sdlk_of "${BASH_REMATCH[1]}")" "${BASH_REMATCH[2]}" \
          "${BASH_REMATCH[3]}"
      else
        printf '%s\tUNREADABLE(%s)\n' "$name" "$line"
      fi
    done
}

controls=$(table_controls)
[ -n "$controls" ] || fail "no controlTable entries found in src/game/input.cpp"
if [ "$(cut -f2 <<<"$controls" | sort)" = "$bound" ]; then
  pass "every bound key has its control, and every control stands for a bound key"
else
  fail "the controls' keys differ from keyTable's (< controls, > bound):"
  diff <(cut -f2 <<<"$controls" | sort) <(echo "$bound") | grep '^[<>]'
fi
for doc in readme manpage; do
  rows=$(${doc}_controls)
  if [ -z "$rows" ]; then
    fail "$doc lists no pad and touch controls"
  elif [ "$rows" = "$controls" ]; then
    pass "$doc lists the controls as controlTable has them ($(wc -l <<<"$controls") controls)"
  else
    fail "$doc's controls differ from controlTable's (< documented, > table):"
    diff <(echo "$rows") <(echo "$controls") | grep '^[<>]'
  fi
done

[ "$failures" -eq 0 ] || exit 1
