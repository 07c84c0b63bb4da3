#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wildmodels.sh -- gathers models that other programs made or ship, for fm1tool_models_test:
# CGAL's sample meshes (libcgal-demo), pycollada's examples (python-collada-doc), an openscad
# example rendered to STL, OFF, AMF and 3MF, and an assimp sample written again by gltfpack
# (npm) unquantized, quantized and meshopt-compressed; and from games and viewers: Minetest's
# B3D and OBJ models (minetest-data), a GL-117 3DS (gl-117-data), a Scorched3D ASE
# (scorched3d-data), OpenArena's MD3 player parts and a map in a .pk3 (openarena-data), and
# Geomview's OFF with face colours and its 4-D OFF (geomview). Made once into the cache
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
stamp_text="wildmodels 3: gltfpack 1.3.0, games"

cgal_data=/usr/share/doc/libcgal-dev/data.tar.gz
collada_data=/usr/share/doc/python-collada-doc/examples/daeview/data
scad_example=/usr/share/openscad/examples/Basics/logo.scad
gltf_sample=/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb
minetest_models=/usr/share/games/minetest/games/minetest_game/mods
gl117_radar=/usr/share/games/gl-117/models/radar.3ds
scorched_atst=/usr/share/games/scorched3d/data/globalmods/none/data/tanks/atst.ase
openarena=/usr/share/games/openarena/baseoa
geomview_data=/usr/share/geomview/geom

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
[ -d "$minetest_models" ] || fail "$minetest_models is missing: minetest-data is not installed ($install_hint)"
[ -f "$gl117_radar" ] || fail "$gl117_radar is missing: gl-117-data is not installed ($install_hint)"
[ -f "$scorched_atst" ] || fail "$scorched_atst is missing: scorched3d-data is not installed ($install_hint)"
[ -f "$openarena/pak0.pk3" ] || fail "$openarena/pak0.pk3 is missing: openarena-data is not installed ($install_hint)"
[ -f "$geomview_data/facecube.off" ] || fail "$geomview_data is missing: geomview is not installed ($install_hint)"
command -v zip >/dev/null || fail "zip is missing (apt-get install zip)"
command -v npm >/dev/null || fail "npm is missing: gltfpack comes from the npm registry (apt-get install npm)"
command -v unzip >/dev/null || fail "unzip is missing (apt-get install unzip)"

mkdir -p "$(dirname "$cache")"
exec 9>"$cache.lock"
flock 9
# Another run may have made it while this one waited.
[ -s "$cache/done" ] && [ "$(cat "$cache/done")" = "$stamp_text" ] && { echo "$cache"; exit 0; }

scratch=$(mktemp -d "$cache.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/cgal" "$scratch/collada" "$scratch/openscad" "$scratch/gltf" \
  "$scratch/minetest" "$scratch/gl117" "$scratch/scorched3d" "$scratch/openarena" "$scratch/geomview"

# Single files, small, each standing for a kind of fault: B3D with animations, OBJ whose .mtl is
# not shipped, MD3 parts of one player, a map whose reader fails, OFF with face colours and 4-D.
cp "$minetest_models/player_api/models/character.b3d" "$minetest_models/doors/models/door_a.b3d" \
  "$minetest_models/boats/models/boats_boat.obj" "$minetest_models/default/models/torch_floor.obj" \
  "$scratch/minetest/"
cp "$gl117_radar" "$scratch/gl117/"
cp "$scorched_atst" "$scratch/scorched3d/"
unzip -q -j "$openarena/pak0.pk3" models/players/sarge/head.md3 models/players/sarge/upper.md3 \
  models/players/sarge/lower.md3 models/players/sarge/grism.obj models/misc/telep.md3 \
  models/weapons2/bfg/bfg_hand.md3 -d "$scratch/openarena" ||
  fail "cannot unpack sarge from $openarena/pak0.pk3"
unzip -q "$openarena/pak1-maps.pk3" maps/aggressor.bsp -d "$scratch/openarena/map" ||
  fail "cannot unpack aggressor.bsp from $openarena/pak1-maps.pk3"
(cd "$scratch/openarena/map" && zip -q -r ../aggressor.pk3 maps) || fail "cannot zip aggressor.pk3"
rm -rf "$scratch/openarena/map"
cp "$geomview_data/facecube.off" "$geomview_data/hypercube.off" "$scratch/geomview/"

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
