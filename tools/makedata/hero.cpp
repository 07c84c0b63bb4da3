// SPDX-License-Identifier: MIT
// hero.cpp -- the hero, Wobbler
#include <cmath>

#include "mesh.h"
#include "models.h"

namespace models {

// ---------------------------------------------------------------- the hero
// Round and wobbly, feet on z = 0, face towards -y: he walks that way at heading 0.
void makeWobbleri(const std::string &dir) {
    Mesh m;
    useMaterial(m, glossy(1.0f, 0.7f, 0.16f, 0.25f));
    const Vec3 body{0, 0, 1.85f}, radii{1.45f, 1.35f, 1.6f};
    addEllipsoid(m, body, radii, 16, 10);
    addEllipsoid(m, {1.42f, -0.1f, 1.75f}, {0.32f, 0.32f, 0.55f}, 7, 5);  // arms
    addEllipsoid(m, {-1.42f, -0.1f, 1.75f}, {0.32f, 0.32f, 0.55f}, 7, 5);
    addCone(m, {0, 0, 3.3f}, {0.2f, 0.15f, 4.05f}, 0.22f, 0.0f, 6);  // a tuft
    // The point on the body's surface in front of (x, z), for the face.
    auto front = [&](float x, float z) {
        const float u = x / radii.x, w = (z - body.z) / radii.z;
        return Vec3{x, -radii.y * std::sqrt(std::max(0.0f, 1.0f - u * u - w * w)), z};
    };
    useMaterial(m, matte(1.0f, 0.88f, 0.55f));  // belly
    addEllipsoid(m, {0, -0.55f, 1.3f}, {0.95f, 0.9f, 0.85f}, 10, 6);
    useMaterial(m, matte(0.95f, 0.35f, 0.12f));  // feet
    addEllipsoid(m, {0.62f, -0.35f, 0.2f}, {0.5f, 0.72f, 0.22f}, 8, 5);
    addEllipsoid(m, {-0.62f, -0.35f, 0.2f}, {0.5f, 0.72f, 0.22f}, 8, 5);
    useMaterial(m, glossy(1.0f, 1.0f, 1.0f, 0.5f));  // eyes
    for (float x : {-0.5f, 0.5f})
        addEllipsoid(m, front(x, 2.55f) + Vec3{0, 0.12f, 0}, {0.38f, 0.3f, 0.45f}, 8, 6);
    useMaterial(m, glossy(0.05f, 0.05f, 0.1f, 0.6f));  // pupils
    for (float x : {-0.47f, 0.47f})
        addEllipsoid(m, front(x, 2.5f) + Vec3{0, -0.2f, 0}, {0.17f, 0.1f, 0.21f}, 6, 4);
    useMaterial(m, matte(0.75f, 0.1f, 0.12f));  // a smile
    for (int k = 0; k < 5; ++k) {
        const float x = -0.4f + 0.2f * float(k);
        addEllipsoid(m, front(x, 1.62f + 1.1f * x * x) + Vec3{0, 0.03f, 0}, {0.13f, 0.1f, 0.1f}, 6,
                     3);
    }
    useMaterial(m, matte(1.0f, 0.5f, 0.45f));  // cheeks
    for (float x : {-0.92f, 0.92f})
        addEllipsoid(m, front(x, 1.95f) + Vec3{0, 0.05f, 0}, {0.26f, 0.1f, 0.17f}, 6, 3);
    writeModel(dir + "/wobbleri.fm1", m);
}

}  // namespace models
