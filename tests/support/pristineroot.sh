# SPDX-License-Identifier: MIT
# pristineroot.sh -- sourced by the packaging tests: a fresh Debian 12 (minbase) root of their own,
# made by debootstrap from the archive this machine's apt uses and cached between runs, so what
# the game and its build need must come from its packages, not from this machine
#
# The cache is one tarball (WOBBLER_ROOT_CACHE, /var/cache/wobbler-tests by default); tests that
# run side by side take turns making it. Everything here needs root, debootstrap and the archive.

root_cache=${WOBBLER_ROOT_CACHE:-/var/cache/wobbler-tests}
root_tarball=$root_cache/bookworm-minbase.tar

# root_archives: "URI SUITE" for each Debian archive this machine's apt reads (the main one first).
root_archives() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 'Component: main' \
    2>/dev/null | sort -u | sort -k2,2
}

# root_prerequisites: empty when this machine can make a root, else the reason on standard output.
root_prerequisites() {
  [ "$(id -u)" -eq 0 ] || { echo "needs root (chroot, mount, debootstrap)"; return; }
  command -v debootstrap >/dev/null || { echo "debootstrap is missing (tools/install-deps.sh test)"; return; }
  [ -n "$(root_archives)" ] || echo "this machine's apt names no Debian archive (run apt-get update)"
}

# remove_tree DIR: unmounts whatever is still mounted under DIR (a failed debootstrap can leave
# /proc or /sys there), then removes it; never removes through a mount into the host.
remove_tree() {
  local m
  for m in $(awk -v d="$1/" 'index($2, d) == 1 { print $2 }' /proc/mounts | sort -r); do
    umount -R "$m" 2>/dev/null || umount -l "$m"
  done
  if grep -qF " $1/" /proc/mounts; then
    echo "pristineroot: $1 still has mounts, left in place" >&2
    return 1
  fi
  rm -rf "$1"
}

# make_root_tarball: debootstrap minbase into a scratch folder and pack it as the cache.
make_root_tarball() {
  local main_uri scratch
  main_uri=$(root_archives | awk '$2 == "bookworm" { print $1; exit }')
  [ -n "$main_uri" ] || { echo "pristineroot: no bookworm archive in this machine's apt" >&2; return 1; }
  scratch=$(mktemp -d "$root_cache/make.XXXXXX")
  echo "pristineroot: debootstrap --variant=minbase bookworm from $main_uri (once; cached in $root_tarball)"
  if ! debootstrap --variant=minbase bookworm "$scratch/root" "$main_uri" >"$scratch/log" 2>&1; then
    echo "pristineroot: debootstrap failed:" >&2
    tail -n 20 "$scratch/log" >&2
    remove_tree "$scratch"
    return 1
  fi
  # The same suites as this machine (updates and security too), so a package built here installs.
  root_archives | while read -r uri suite; do echo "deb $uri $suite main"; done \
    >"$scratch/root/etc/apt/sources.list"
  rm -rf "$scratch/root/var/cache/apt/archives/"*.deb "$scratch/root/var/lib/apt/lists/"*_*
  tar -C "$scratch/root" -cf "$scratch/root.tar" . && mv "$scratch/root.tar" "$root_tarball"
  local made=$?
  remove_tree "$scratch"
  return $made
}

# pristine_root: a fresh root from the cache (made first when there is none) in a new folder of
# the cache, root_dir, with /proc, /dev and /sys mounted, the shared package downloads and the
# host's name resolution; release_root takes it away.
pristine_root() {
  mkdir -p "$root_cache" || return 1
  root_dir=$(mktemp -d "$root_cache/root.XXXXXX") || return 1
  (
    flock 9
    [ -s "$root_tarball" ] || make_root_tarball
  ) 9>"$root_cache/lock" || return 1
  tar -C "$root_dir" -xf "$root_tarball" || return 1
  cp /etc/resolv.conf "$root_dir/etc/resolv.conf"
  # The downloaded packages are kept for the next root; one root at a time uses them (apt locks
  # the folder), so roots of tests run side by side take turns here.
  mkdir -p "$root_cache/archives/partial"
  exec 8>"$root_cache/archives.lock"
  flock 8
  mount -t proc proc "$root_dir/proc" &&
    mount --rbind /dev "$root_dir/dev" && mount --make-rslave "$root_dir/dev" &&
    mount -t sysfs sysfs "$root_dir/sys" &&
    mount --bind "$root_cache/archives" "$root_dir/var/cache/apt/archives"
}

# release_root: unmounts what pristine_root mounted and removes the root.
release_root() {
  [ -n "${root_dir:-}" ] && [ -d "$root_dir" ] || return 0
  remove_tree "$root_dir"
  exec 8>&-
  root_dir=
}

# in_root COMMAND...: runs a shell command line in the root as root, non-interactive.
in_root() {
  chroot "$root_dir" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive ${DISPLAY:+DISPLAY=$DISPLAY} \
    /bin/sh -c "$*"
}

# copy_checkout DIR: the checkout (the working directory) as a user has it, into DIR of the root:
# its files, none of this machine's builds.
copy_checkout() {
  mkdir -p "$root_dir$1" &&
    (git ls-files -z --cached --others --exclude-standard 2>/dev/null |
      tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -C "$root_dir$1" -xf - &&
    [ -s "$root_dir$1/CMakeLists.txt" ]
}

# install_block N: the Nth code block under "## Install" in docs/INSTALL.md, as a newcomer
# copies it (the first builds and installs, the second packages).
install_block() {
  awk -v want="$1" '/^## / { inside = ($0 == "## Install") } inside && /^```/ { n++; next }
    inside && n == 2 * want - 1 { print }' docs/INSTALL.md
}
