#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# keys_doc_test.sh -- the keys the README and the manual page list are the keys the game binds
# (src/game/input.cpp's keyTable), in the same order and with the same words in both documents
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

[ "$failures" -eq 0 ] || exit 1
