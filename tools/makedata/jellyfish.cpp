// SPDX-License-Identifier: MIT
// jellyfish.cpp -- the jellyfish: the ship charterer on the beach, the officer in the bank
#include <cmath>

#include "mesh.h"
#include "models.h"

namespace models {

// ---------------------------------------------------------------- the jellyfish
// Up is +y, the face looks towards +z; both scenes turn those towards the sky and the camera.
// Centred on (cx, cz), which the beach puts a little out to sea from the charterer's hotspot
// and the bank a little behind the officer's. The bell floats high on long tentacles, so that
// it shows over the hero's head at the counter; on the beach the tentacles reach the water.
// None hang from the face's side, where the bank's counter stands.
void makeMeduusa(const std::string &dir) {
    Mesh m;
    constexpr float cx = 0.35f, cz = 2.81f, bottom = 4.0f;
    pushTransform(m);
    translate(m, {cx, bottom, cz});
    rotateX(m, -90.0f);  // the lathe's z becomes +y
    useMaterial(m, glossy(0.95f, 0.5f, 0.85f, 0.35f));
    Profile bell;
    for (int k = 0; k <= 6; ++k) {
        const float a = 0.5f * piF * float(k) / 6.0f;
        bell.push_back({1.55f * std::cos(a), 1.65f * std::sin(a)});
    }
    bell.back()[0] = 0.0f;
    addLathe(m, bell, 16, true);
    useMaterial(m, matte(0.85f, 0.4f, 0.8f));  // the rim and the underside
    addLathe(m, {{0.0f, 0.05f}, {1.2f, 0.0f}, {1.62f, -0.12f}, {1.55f, 0.02f}}, 16, false);
    popTransform(m);
    // Wavy tentacles hanging from under the bell, round its back and sides.
    useMaterial(m, matte(1.0f, 0.65f, 0.9f));
    constexpr int tentacles = 7, segments = 6;
    constexpr float length = 3.2f, ring = 0.95f;
    for (int k = 0; k < tentacles; ++k) {
        const float a = piF * (150.0f + 40.0f * float(k)) / 180.0f;
        Vec3 p{cx + ring * std::cos(a), bottom, cz + ring * std::sin(a)};
        for (int s = 1; s <= segments; ++s) {
            const float wiggle = 0.18f * std::sin(float(s) * 1.9f + float(k));
            const Vec3 q{cx + (ring + wiggle) * std::cos(a), bottom - length * float(s) / segments,
                         cz + (ring + wiggle) * std::sin(a)};
            addTube(m, p, q, 0.15f - 0.018f * float(s - 1), 0.15f - 0.018f * float(s), 5);
            p = q;
        }
    }
    // The face, on the bell's +z side.
    auto onBell = [&](float x, float y) {
        const float rr = 1.55f, h = 1.65f;
        const float v = (y - bottom) / h, u = x / rr;
        return Vec3{cx + x, y, cz + rr * std::sqrt(std::max(0.0f, 1.0f - u * u - v * v))};
    };
    useMaterial(m, glossy(1.0f, 1.0f, 1.0f, 0.5f));
    for (float x : {-0.5f, 0.5f})
        addEllipsoid(m, onBell(x, bottom + 0.75f), {0.32f, 0.38f, 0.25f}, 8, 5);
    useMaterial(m, glossy(0.05f, 0.05f, 0.1f, 0.6f));
    for (float x : {-0.46f, 0.46f})
        addEllipsoid(m, onBell(x, bottom + 0.7f) + Vec3{0, 0, 0.17f}, {0.15f, 0.18f, 0.1f}, 6, 4);
    useMaterial(m, matte(0.6f, 0.1f, 0.35f));  // a wide grin
    for (int k = 0; k < 5; ++k) {
        const float x = -0.48f + 0.24f * float(k);
        addEllipsoid(m, onBell(x, bottom + 0.28f + 0.9f * x * x), {0.14f, 0.1f, 0.1f}, 6, 3);
    }
    writeModel(dir + "/meduusa.fm1", m);
}

}  // namespace models
