#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# installdeps_test.sh -- tools/install-deps.sh says by its status whether the packages are there:
# 0 only when every package of the set is installed at the end, non-zero when apt-get failed,
# installed nothing, or could not be run; against stand-ins for dpkg-query, apt-get, id and sudo
# Usage: installdeps_test.sh [ignored]   (working directory: the checkout)
set -uo pipefail

script=$PWD/tools/install-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Only the stand-ins and the few real tools the script needs: no real apt-get, sudo or dpkg.
mkdir -p "$work/bin" "$work/tools"
for tool in awk dirname grep cat env; do
  ln -s "$(command -v "$tool")" "$work/tools/$tool"
done
# dpkg-query: a package is installed once its name is in installed.txt.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/bash
name=${!#}
grep -qx "$name" "$FAKE_STATE/installed.txt" 2>/dev/null && echo -n 'install ok installed'
exit 0
STUB
# apt-get: records its calls; FAKE_APT says what it does: ok (installs what it is asked),
# nothing (says it succeeded and installs nothing), update-fails, install-fails.
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $*" >>"$FAKE_STATE/calls.txt"
case "$FAKE_APT:$1" in
  update-fails:update | install-fails:install) exit 100 ;;
  ok:install) for a in "$@"; do [[ $a == -* || $a == install ]] || echo "$a" >>"$FAKE_STATE/installed.txt"; done ;;
esac
exit 0
STUB
cat >"$work/bin/id" <<'STUB'
#!/bin/bash
echo "$FAKE_UID"
STUB
printf '#!/bin/bash\nwhile [[ $1 == -* ]]; do shift; done\n"$@"\n' >"$work/sudo"
chmod +x "$work/bin/"* "$work/sudo"

# name | user (root, sudo: a user with sudo, plain: a user without) | apt-get | installed
# before (all or none) | expected status (0 or "nonzero")
cases=(
  "all there already|root|install-fails|all|0"
  "root, apt-get installs them|root|ok|none|0"
  "root, the update fails|root|update-fails|none|nonzero"
  "root, the install fails|root|install-fails|none|nonzero"
  "root, apt-get installs nothing|root|nothing|none|nonzero"
  "sudo, apt-get installs them|sudo|ok|none|0"
  "sudo, the install fails|sudo|install-fails|none|nonzero"
  "sudo, apt-get installs nothing|sudo|nothing|none|nonzero"
  "no root, no sudo|plain|ok|none|nonzero"
)
packages=$(awk '!/^#/ && NF >= 2 && $1 ~ /^play$/ { print $2 }' tools/packages.txt)
for c in "${cases[@]}"; do
  IFS='|' read -r name user apt before expected <<<"$c"
  state=$work/state
  rm -rf "$state" "$work/bin/sudo"
  mkdir -p "$state"
  [ "$before" = all ] && echo "$packages" >"$state/installed.txt"
  uid=0
  [ "$user" = root ] || uid=1000
  [ "$user" = sudo ] && cp "$work/sudo" "$work/bin/sudo"
  FAKE_STATE=$state FAKE_APT=$apt FAKE_UID=$uid PATH="$work/bin:$work/tools" \
    "$BASH" "$script" play </dev/null >"$state/out.txt" 2>&1
  status=$?
  if [ "$expected" = 0 ] && [ "$status" -ne 0 ]; then
    fail "$name: status $status, wanted 0; it said: $(cat "$state/out.txt")"
  elif [ "$expected" = nonzero ] && [ "$status" -eq 0 ]; then
    fail "$name: status 0 with packages missing; it said: $(cat "$state/out.txt")"
  else
    echo "ok: $name (status $status)"
  fi
  if [ "$before" = all ] && [ -s "$state/calls.txt" ]; then
    fail "$name: apt-get ran with nothing missing"
  fi
  if [ "$user" = plain ] && ! grep -q "install them as root" "$state/out.txt"; then
    fail "$name: no word of what to run as root: $(cat "$state/out.txt")"
  fi
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "install-deps: every status as it should be"
