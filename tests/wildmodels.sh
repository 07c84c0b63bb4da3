#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wildmodels.sh -- gathers models that other programs made or ship, for fm1tool_models_test:
# CGAL's sample meshes (libcgal-demo), pycollada's examples (python-collada-doc), an openscad
# example rendered to STL, OFF, AMF and 3MF, and an assimp sample written again by gltfpack
# (npm) unquantized, quantized and meshopt-compressed. Made once into the cache
# (WOBBLER_MODEL_CACHE; /var/cache/wobbler-tests/wild-models, or the user's own cache where that
# cannot be written) and taken from there after; prints the folder. Where a source cannot be had
# it says which and fails.
set -euo pipefail

# The shared test cache where this user may write (as root), else the user's own.
cache=${WOBBLER_MODEL_CACHE:-}
if [ -z "$cache" ]; then
  if mkdir -p /var/cache/wobbler-tests 2>/dev/null && [ -w /var/cache/wobbler-tests ]; then
    cache=/var/cache/wobbler-tests/wild-models
  else
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/wobbler-tests/wild-models
  fi
fi
# Bumped whenever what is gathered changes, so an old cache is made again.
stamp_text="wildmodels 1: gltfpack 1.3.0"

cgal_data=/usr/share/doc/libcgal-dev/data.tar.gz
collada_data=/usr/share/doc/python-collada-doc/examples/daeview/data
scad_example=/usr/share/openscad/examples/Basics/logo.scad
gltf_sample=/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb

fail() {
  echo "wildmodels: $*" >&2
  exit 1
}

[ -s "$cache/done" ] && [ "$(cat "$cache/done")" = "$stamp_text" ] && { echo "$cache"; exit 0; }

install_hint="bash tools/install-deps.sh test installs it"
[ -f "$cgal_data" ] || fail "$cgal_data is missing: libcgal-demo is not installed ($install_hint)"
[ -f "$collada_data/cockpit.zip" ] ||
  fail "$collada_data/cockpit.zip is missing: python-collada-doc is not installed ($install_hint)"
[ -f "$scad_example" ] || fail "$scad_example is missing: openscad is not installed ($install_hint)"
[ -f "$gltf_sample" ] || fail "$gltf_sample is missing: assimp-testmodels is not installed ($install_hint)"
command -v npm >/dev/null || fail "npm is missing: gltfpack comes from the npm registry (apt-get install npm)"
command -v unzip >/dev/null || fail "unzip is missing (apt-get install unzip)"

mkdir -p "$(dirname "$cache")"
exec 9>"$cache.lock"
flock 9
# Another run may have made it while this one waited.
[ -s "$cache/done" ] && [ "$(cat "$cache/done")" = "$stamp_text" ] && { echo "$cache"; exit 0; }

scratch=$(mktemp -d "$cache.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/cgal" "$scratch/collada" "$scratch/openscad" "$scratch/gltf"

tar -xzf "$cgal_data" -C "$scratch/cgal" --strip-components=2 \
  data/meshes/elephant.off data/meshes/pig.stl data/meshes/colored_tetra.ply ||
  fail "cannot unpack CGAL's meshes from $cgal_data"
unzip -q "$collada_data/cockpit.zip" -d "$scratch/collada" || fail "cannot unpack cockpit.zip"
unzip -q -j "$collada_data/Porsche-911-GT2.zip" '*.dae' -d "$scratch/collada" ||
  fail "cannot unpack Porsche-911-GT2.zip"
mv "$scratch/collada/"*Porsche*.dae "$scratch/collada/porsche.dae"

# openscad renders without a display when it only exports.
for kind in stl off amf 3mf; do
  openscad -o "$scratch/openscad/logo.$kind" "$scad_example" >"$scratch/openscad.log" 2>&1 ||
    { cat "$scratch/openscad.log" >&2; fail "openscad cannot render $scad_example to .$kind"; }
done

# gltfpack writes KHR_mesh_quantization by default, EXT_meshopt_compression with -c.
npm install --prefix "$scratch/npm" --no-audit --no-fund gltfpack@1.3.0 >"$scratch/npm.log" 2>&1 ||
  { cat "$scratch/npm.log" >&2; fail "npm cannot install gltfpack@1.3.0"; }
gltfpack=$scratch/npm/node_modules/.bin/gltfpack
for variant in "noq -noq" "quantized" "meshopt -noq -c"; do
  set -- $variant
  name=$1
  shift
  "$gltfpack" -i "$gltf_sample" -o "$scratch/gltf/engine-$name.glb" "$@" >"$scratch/gltfpack.log" 2>&1 ||
    { cat "$scratch/gltfpack.log" >&2; fail "gltfpack $* failed"; }
done
rm -rf "$scratch/npm" "$scratch"/*.log

echo "$stamp_text" >"$scratch/done"
rm -rf "$cache"
mv "$scratch" "$cache"
trap - EXIT
echo "$cache"
