// SPDX-License-Identifier: MIT
// island.cpp -- the secret island and its panic button
#include <cmath>

#include "atlas.h"
#include "mesh.h"
#include "models.h"
#include "world.h"

namespace models {

// ---------------------------------------------------------------- the island
// In scene units: bigScale times the walk-area frame.
void makeLand(const std::string &dir) {
    using namespace world;
    Mesh m;
    const float k = bigScale;
    // The sea round the island, out to the horizon.
    useMaterial(m, glossy(0.2f, 0.55f, 0.92f, 0.2f));
    addTiledQuad(m, {-230.0f, -230.0f, -1.0f}, {460.0f, 0, 0}, {0, 460.0f, 0}, 6, 6, {0, 0, 1});
    // A lawn, where the hero may walk, in a rim of flat sand that slopes into the sea; the
    // rim reaches far out behind the lawn, under the button's plinth.
    const std::array<Vec3, 4> lawn = {{
        Vec3{lawnCentreX - lawnBackHalf, lawnBackY, 0} * k,
        Vec3{lawnCentreX + lawnBackHalf, lawnBackY, 0} * k,
        Vec3{lawnCentreX + lawnFrontHalf, lawnFrontY, 0} * k,
        Vec3{lawnCentreX - lawnFrontHalf, lawnFrontY, 0} * k,
    }};
    const Vec3 centre = Vec3{lawnCentreX, 1.0f, 0} * k;
    // Where a ray from the centre leaves the lawn grown by `grow`.
    auto lawnEdge = [&](float a, float grow) {
        const Vec3 ray{std::cos(a), std::sin(a), 0};
        float best = 1e9f;
        for (size_t i = 0; i < lawn.size(); ++i) {
            const Vec3 p = lawn[i], q = lawn[(i + 1) % lawn.size()];
            const Vec3 e = q - p;
            Vec3 n = normalized({e.y, -e.x, 0});
            if (dot(n, p - centre) < 0) n = n * -1.0f;
            const float dist = dot(n, p - centre) + grow;  // the grown edge's distance
            const float along = dot(n, ray);
            if (along > 1e-4f) best = std::min(best, dist / along);
        }
        return centre + ray * best;
    };
    const int segments = 48;
    const float flat = 1.2f * k;
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * piF * float(s) / float(segments),
                    a1 = 2 * piF * float(s + 1) / float(segments);
        auto shore = [&](float a) {
            const float out =
                (2.5f + 5.5f * std::pow(std::max(0.0f, -std::sin(a)), 2.0f) -
                 1.2f * std::max(0.0f, std::sin(a)) + 0.4f * std::sin(3.0f * a + 0.5f)) *
                k;
            Vec3 p = lawnEdge(a, flat);
            p = p + normalized(p - centre) * out;
            return Vec3{p.x, p.y, -1.3f};
        };
        const Vec3 up{0, 0, 1};
        useMaterial(m, matte(0.45f, 0.8f, 0.32f));
        addTriangle(m, {centre, up, 0, 0}, {lawnEdge(a0, 0), up, 0, 0},
                    {lawnEdge(a1, 0), up, 0, 0});
        useMaterial(m, matte(0.98f, 0.88f, 0.6f));
        const Vec3 l0 = lawnEdge(a0, 0) + Vec3{0, 0, -0.02f},
                   l1 = lawnEdge(a1, 0) + Vec3{0, 0, -0.02f};
        const Vec3 f0 = lawnEdge(a0, flat) + Vec3{0, 0, -0.02f},
                   f1 = lawnEdge(a1, flat) + Vec3{0, 0, -0.02f};
        addQuad(m, l0, f0, f1, l1, up);
        const Vec3 q0 = shore(a0), q1 = shore(a1);
        const Vec3 n = normalized(cross(f1 - f0, q0 - f0));
        addQuad(m, f0, q0, q1, f1, dot(n, up) > 0 ? n : n * -1.0f);
    }
    // The button's plinth, at the lawn's back edge.
    const float ph = plinthHalf * k, py0 = lawnBackY * k, py1 = py0 - 2 * ph,
                top = plinthHeight * k;
    useMaterial(m, matte(0.62f, 0.6f, 0.58f));
    addBox(m, {-ph, py1, -1.5f}, {ph, py0, top - 0.5f}, allFacesBut(faceMinusZ));
    useMaterial(m, matte(0.75f, 0.73f, 0.7f));
    addBox(m, {-ph - 0.3f, py1 - 0.3f, top - 0.5f}, {ph + 0.3f, py0, top}, allFacesBut(faceMinusZ));
    addPalm(m, Vec3{-13.6f, 2.0f, 0} * k, 11.0f, 2.0f, 3.6f);
    addPalm(m, Vec3{11.3f, -1.0f, 0} * k, 12.0f, 2.0f, 0.3f);
    addPalm(m, Vec3{-9.0f, -6.5f, 0} * k, 13.0f, 2.5f, 2.8f);
    useMaterial(m, matte(0.6f, 0.6f, 0.62f));
    addEllipsoid(m, Vec3{12.5f, 6.5f, 0.08f} * k, {3.0f, 2.4f, 1.8f}, 8, 5);
    addEllipsoid(m, Vec3{13.3f, 5.0f, 0.08f} * k, {1.8f, 1.5f, 1.1f}, 8, 5);
    addCloud(m, {108.0f, -87.0f, 66.0f}, 10.0f);
    addCloud(m, {22.0f, -81.0f, 50.0f}, 8.0f);
    addCloud(m, {-61.0f, -89.0f, 72.0f}, 11.0f);
    addCloud(m, {-121.0f, -79.0f, 45.0f}, 9.0f);
    writeModel(dir + "/land.fm1", m);
}

// ---------------------------------------------------------------- the panic button
// Textured; the island draws the hero after it with texturing still on, so the last
// texture coordinate it leaves behind lies in white.
void makeButton(const std::string &dir) {
    Mesh m;
    m.textured = true;
    pushTransform(m);
    // On its plinth, centred behind the hotspot at the lawn's back edge.
    translate(m, {0.0f, (world::lawnBackY - world::plinthHalf) * world::bigScale,
                  world::plinthHeight * world::bigScale});
    useMaterial(m, matte(1.0f, 1.0f, 1.0f));
    useUv(m, atlas::uv(atlas::hazard));
    addLathe(m, {{0, 0}, {8.0f, 0}, {8.0f, 1.2f}, {7.0f, 1.2f}}, 28, false);
    useUv(m, atlas::uv(atlas::label));
    addLathe(m, {{7.0f, 1.2f}, {7.0f, 5.7f}}, 32, false);
    useUv(m, atlas::uv(atlas::capSide));
    useMaterial(m, glossy(1.0f, 1.0f, 1.0f, 0.5f));
    addLathe(m, {{5.5f, 6.0f}, {5.5f, 7.6f}}, 24, false);
    useUv(m, atlas::uv(atlas::capTop));
    addLathe(m, {{5.5f, 7.6f}, {5.0f, 8.8f}, {3.6f, 9.7f}, {1.7f, 10.1f}, {0.0f, 10.2f}}, 24, true);
    // The white trim between base and cap is drawn last.
    useUv(m, atlas::uv(atlas::buttonWhite));
    useMaterial(m, glossy(0.95f, 0.95f, 0.95f, 0.3f));
    addLathe(m, {{7.0f, 5.7f}, {5.5f, 5.7f}, {5.5f, 6.0f}}, 28, false);
    popTransform(m);
    writeModel(dir + "/button.fm1", m);
}

}  // namespace models
