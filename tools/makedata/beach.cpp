// SPDX-License-Identifier: MIT
// beach.cpp -- the beach: its ground, the two houses, the windbreaks, the boat and the palms
#include <cmath>

#include "atlas.h"
#include "mesh.h"
#include "models.h"
#include "world.h"

namespace models {

namespace {

// A house facing +x with its door centred at doorY; front is the x of the front wall.
void addBeachHouse(Mesh &m, float front, float doorY, const Material &walls, const Material &roof,
                   const Material &door) {
    const float half = world::houseWidth / 2, depth = 6.0f, wall = 6.0f, ridge = 3.0f;
    const float y0 = doorY - half, y1 = doorY + half, xb = front - depth;
    useMaterial(m, walls);
    addBox(m, {xb, y0, 0}, {front, y1, wall}, allFacesBut(faceMinusZ | facePlusZ));
    // The gables, front and back.
    for (float x : {front, xb}) {
        const float n = x == front ? 1.0f : -1.0f;
        addTriangle(m, {{x, y0, wall}, {n, 0, 0}, 0, 0}, {{x, y1, wall}, {n, 0, 0}, 0, 0},
                    {{x, doorY, wall + ridge}, {n, 0, 0}, 0, 0});
    }
    useMaterial(m, roof);
    const float over = 0.4f;
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 eave{0, doorY + side * (half + over), wall - over * ridge / half};
        const Vec3 top{0, doorY, wall + ridge};
        const Vec3 n = normalized({0, side * ridge, half});
        const Vec3 a{xb - over, eave.y, eave.z}, b{front + over, eave.y, eave.z};
        const Vec3 c{front + over, top.y, top.z}, d{xb - over, top.y, top.z};
        addQuad(m, a, b, c, d, n);
        addQuad(m, a, b, c, d, n * -1.0f);  // the underside, seen from below the eaves
    }
    useMaterial(m, door);
    addBox(m, {front, doorY - 0.95f, 0}, {front + 0.12f, doorY + 0.95f, 3.4f},
           allFacesBut(faceMinusX | faceMinusZ));
    useMaterial(m, glossy(1.0f, 0.82f, 0.2f, 0.6f));
    addEllipsoid(m, {front + 0.2f, doorY + 0.6f, 1.6f}, {0.12f, 0.12f, 0.12f}, 6, 4);
}

// A windbreak: striped canvas on poles from a to b, both sides showing.
void addWindbreak(Mesh &m, Vec3 a, Vec3 b) {
    const float height = 1.7f;
    const Vec3 d = b - a;
    const float len = std::sqrt(dot(d, d));
    const int panels = std::max(1, int(len / 1.2f + 0.5f));
    const Vec3 n = normalized({d.y, -d.x, 0});
    for (int k = 0; k < panels; ++k) {
        useMaterial(m, k % 2 ? matte(1.0f, 1.0f, 1.0f) : matte(0.2f, 0.5f, 0.95f));
        const Vec3 p = a + d * (float(k) / float(panels)),
                   q = a + d * (float(k + 1) / float(panels));
        const Vec3 lift{0, 0, 0.15f}, top{0, 0, height};
        addQuad(m, p + lift, q + lift, q + top, p + top, n);
        addQuad(m, p + lift, q + lift, q + top, p + top, n * -1.0f);
    }
    useMaterial(m, matte(0.62f, 0.42f, 0.24f));
    for (int k = 0; k <= panels; k += 2) {
        const Vec3 p = a + d * (float(k) / float(panels));
        addRod(m, p, p + Vec3{0, 0, height + 0.3f}, 0.08f, 5);
    }
}

}  // namespace

// ---------------------------------------------------------------- the beach ground
// Drawn scaled 1.5, so it is built in scene units and shrunk by the same factor.
void makeBeach(const std::string &dir) {
    Mesh m;
    m.textured = true;
    scale(m, 1.0f / 1.5f, 1.0f / 1.5f, 1.0f / 1.5f);
    useMaterial(m, matte(1.0f, 1.0f, 1.0f));
    // The shore: a line with the sand on its left, turning round behind the houses.
    const Profile shoreLine = {{60.0f, 3.5f},   {-16.0f, 3.5f},  {-22.0f, 2.0f},
                               {-26.0f, -2.0f}, {-27.5f, -8.0f}, {-27.5f, -130.0f}};
    // Counter-clockwise: up the near side, along the shore, back along the far side.
    Profile land = {{60.0f, -130.0f}};
    for (const auto &p : shoreLine) land.push_back(p);
    useUv(m, atlas::uv(atlas::sand));
    addTiledPolygon(m, land, 0.0f, 9.0f);
    // A band of surf outwards from the shore line, mitred at the bends.
    const float band = 3.0f;
    std::vector<Vec3> inner, outer;
    for (size_t i = 0; i < shoreLine.size(); ++i) {
        const auto &p = shoreLine[i];
        const auto &a = shoreLine[i == 0 ? 0 : i - 1],
                   &b = shoreLine[i + 1 < shoreLine.size() ? i + 1 : i];
        // The sea lies to the right of the line's direction.
        Vec3 out = normalized({b[1] - a[1], a[0] - b[0], 0});
        inner.push_back({p[0], p[1], 0.0f});
        outer.push_back(Vec3{p[0], p[1], -0.05f} + out * band);
    }
    useUv(m, atlas::uv(atlas::shore));
    for (size_t i = 0; i + 1 < inner.size(); ++i) {
        const Vec3 up{0, 0, 1};
        const float len = std::sqrt(dot(inner[i + 1] - inner[i], inner[i + 1] - inner[i]));
        const int tiles = std::max(1, int(len / 8.0f));
        for (int k = 0; k < tiles; ++k) {
            const float f0 = float(k) / float(tiles), f1 = float(k + 1) / float(tiles);
            const Vec3 a0 = inner[i] + (inner[i + 1] - inner[i]) * f0;
            const Vec3 a1 = inner[i] + (inner[i + 1] - inner[i]) * f1;
            const Vec3 b0 = outer[i] + (outer[i + 1] - outer[i]) * f0;
            const Vec3 b1 = outer[i] + (outer[i + 1] - outer[i]) * f1;
            addTriangle(m, {a0, up, 0, 0}, {a1, up, 1, 0}, {b1, up, 1, 1});
            addTriangle(m, {a0, up, 0, 0}, {b1, up, 1, 1}, {b0, up, 0, 1});
        }
    }
    // The sea, out to the horizon: waves near the shore, open water beyond. Under the land's
    // edge it lies a little lower, hidden.
    useUv(m, atlas::uv(atlas::sea));
    addTiledPolygon(m, {{-70.0f, -230.0f}, {-20.0f, -230.0f}, {-20.0f, 45.0f}, {-70.0f, 45.0f}},
                    -0.1f, 14.0f);
    addTiledPolygon(m, {{-20.0f, 0.0f}, {70.0f, 0.0f}, {70.0f, 45.0f}, {-20.0f, 45.0f}}, -0.1f,
                    10.0f);
    useUv(m, atlas::uv(atlas::deepSea));
    addTiledPolygon(m, {{-230.0f, -230.0f}, {-70.0f, -230.0f}, {-70.0f, 230.0f}, {-230.0f, 230.0f}},
                    -0.1f, 40.0f);
    addTiledPolygon(m, {{-70.0f, 45.0f}, {70.0f, 45.0f}, {70.0f, 230.0f}, {-70.0f, 230.0f}}, -0.1f,
                    40.0f);
    writeModel(dir + "/beach.fm1", m);
}

// ---------------------------------------------------------------- the beach houses
void makeBeachhouses(const std::string &dir) {
    using namespace world;
    Mesh m;
    // Home: sunny yellow walls, a red roof, windows either side of the door and one above.
    const float homeFront = beachHouseFrontX;
    addBeachHouse(m, homeFront, beachHomeDoorY, matte(1.0f, 0.86f, 0.45f),
                  matte(0.9f, 0.25f, 0.18f), matte(0.55f, 0.3f, 0.15f));
    useMaterial(m, glossy(0.45f, 0.75f, 1.0f, 0.4f));
    for (float dy : {-1.75f, 1.75f})
        addBox(m, {homeFront, beachHomeDoorY + dy - 0.45f, 1.8f},
               {homeFront + 0.1f, beachHomeDoorY + dy + 0.45f, 3.0f}, facePlusX);
    addBox(m, {homeFront, beachHomeDoorY - 0.6f, 6.2f},
           {homeFront + 0.1f, beachHomeDoorY + 0.6f, 7.3f}, facePlusX);
    // The bank: grey stone, a porch on columns and its name.
    const float bankFront = beachHouseFrontX - 1.2f;
    addBeachHouse(m, bankFront, beachBankDoorY, matte(1.0f, 1.0f, 0.97f), matte(0.3f, 0.5f, 0.85f),
                  matte(0.4f, 0.22f, 0.1f));
    useMaterial(m, matte(0.95f, 0.95f, 0.9f));
    for (float dy : {-2.1f, -1.3f, 1.3f, 2.1f})
        addRod(m, {bankFront + 0.9f, beachBankDoorY + dy, 0},
               {bankFront + 0.9f, beachBankDoorY + dy, 4.4f}, 0.2f, 8);
    addBox(m, {bankFront, beachBankDoorY - 2.5f, 4.4f},
           {bankFront + 1.3f, beachBankDoorY + 2.5f, 5.2f});
    useMaterial(m, glossy(1.0f, 0.8f, 0.15f, 0.5f));
    addBlockText(m, "BANK", {bankFront + 1.3f, beachBankDoorY - 1.42f, 4.42f}, {0, 1, 0}, {0, 0, 1},
                 {1, 0, 0}, 0.15f, 0.05f, false);
    // The charterer's boat, moored off the shore beyond him.
    pushTransform(m);
    translate(m, {-4.0f, 11.5f, -0.35f});
    useMaterial(m, matte(0.95f, 0.95f, 0.95f));
    addPrism(m, {{-3.2f, -0.9f}, {2.4f, -0.9f}, {3.6f, 0.0f}, {2.4f, 0.9f}, {-3.2f, 0.9f}}, 0.0f,
             1.0f);
    useMaterial(m, matte(0.2f, 0.45f, 0.85f));
    addPrism(m, {{-3.3f, -0.95f}, {2.45f, -0.95f}, {3.7f, 0.0f}, {2.45f, 0.95f}, {-3.3f, 0.95f}},
             1.0f, 1.3f);
    useMaterial(m, matte(0.55f, 0.35f, 0.2f));
    addRod(m, {0, 0, 1.0f}, {0, 0, 6.5f}, 0.1f, 6);
    useMaterial(m, matte(1.0f, 0.98f, 0.9f));
    for (float n : {1.0f, -1.0f})
        addTriangle(m, {{0.2f, 0, 1.7f}, {0, n, 0}, 0, 0}, {{3.0f, 0, 1.7f}, {0, n, 0}, 0, 0},
                    {{0.2f, 0, 6.3f}, {0, n, 0}, 0, 0});
    popTransform(m);
    // Windbreaks close the sand behind the houses and down the left, with a parasol and a
    // palm in the sun beyond them.
    const float wx = beachHouseFrontX;
    addWindbreak(m, {wx, windbreakY, 0}, {wx, beachHomeDoorY - houseWidth / 2, 0});
    addWindbreak(m, {wx, beachBankDoorY + houseWidth / 2, 0}, {wx, beachShoreY + 1.0f, 0});
    addWindbreak(m, {wx, windbreakY, 0}, {beachViewX(windbreakY) + 6.0f, windbreakY, 0});
    addPalm(m, {-4.0f, -21.5f, 0}, 8.5f, 1.6f, 0.6f);
    addPalm(m, {-11.0f, 3.0f, 0}, 9.0f, 1.4f, 2.2f);
    const Vec3 parasol{5.0f, -21.0f, 0};
    useMaterial(m, matte(0.9f, 0.9f, 0.9f));
    addRod(m, parasol, parasol + Vec3{0, 0, 3.6f}, 0.07f, 5);
    for (int k = 0; k < 8; ++k) {
        useMaterial(m, k % 2 ? matte(1.0f, 1.0f, 1.0f) : matte(1.0f, 0.35f, 0.35f));
        const float a0 = 2 * piF * float(k) / 8.0f, a1 = 2 * piF * float(k + 1) / 8.0f;
        const Vec3 tip = parasol + Vec3{0, 0, 3.9f};
        const Vec3 p = parasol + Vec3{2.2f * std::cos(a0), 2.2f * std::sin(a0), 3.0f};
        const Vec3 q = parasol + Vec3{2.2f * std::cos(a1), 2.2f * std::sin(a1), 3.0f};
        const Vec3 n = normalized(cross(p - tip, q - tip));
        addTriangle(m, {tip, n, 0, 0}, {p, n, 0, 0}, {q, n, 0, 0});
        addTriangle(m, {tip, n * -1.0f, 0, 0}, {q, n * -1.0f, 0, 0}, {p, n * -1.0f, 0, 0});
    }
    // Clouds far out over the sea, where the camera looks up at them.
    addCloud(m, {-97.0f, -135.0f, 54.0f}, 9.0f);
    addCloud(m, {-106.0f, -50.0f, 40.0f}, 7.0f);
    addCloud(m, {-128.0f, 31.0f, 60.0f}, 10.0f);
    addCloud(m, {-129.0f, 92.0f, 36.0f}, 8.0f);
    writeModel(dir + "/beachhouses.fm1", m);
}

}  // namespace models
