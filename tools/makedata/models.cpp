// models.cpp -- the ten .fm1 models: the hero, the jellyfish, the box, the sword and the four
// scenes' sets, each built where the scene's transforms put it (see world.h)
#include <cmath>
#include <cstdio>

#include "atlas.h"
#include "makedata.h"
#include "mesh.h"
#include "world.h"

namespace {

using Profile = std::vector<std::array<float, 2>>;
constexpr float pi = 3.14159265358979f;

void writeModel(const std::string &path, const Mesh &mesh) {
    writeFile(path, fm1Text(mesh));
}

// Letters on a 4 x 5 grid, top row first.
struct BlockGlyph {
    char letter;
    std::array<const char *, 5> rows;
};
constexpr std::array<BlockGlyph, 4> blockGlyphs = {{
    {'B', {"###.", "#..#", "###.", "#..#", "###."}},
    {'A', {".##.", "#..#", "####", "#..#", "#..#"}},
    {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    {'K', {"#..#", "#.#.", "##..", "#.#.", "#..#"}},
}};

// Raised block letters: origin is the bottom-left of the text, right and up are unit vectors in
// the plane of the text, out is the direction it faces; each lit cell is a shallow box, or only
// its face when the letters are too small for their sides to show.
void addBlockText(Mesh &mesh, const char *text, Vec3 origin, Vec3 right, Vec3 up, Vec3 out,
                  float cell, float depth, bool sides) {
    for (int letter = 0; text[letter]; ++letter) {
        for (const BlockGlyph &g : blockGlyphs) {
            if (g.letter != text[letter]) continue;
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 4; ++col) {
                    if (g.rows[size_t(row)][col] != '#') continue;
                    const Vec3 p = origin + right * (cell * float(letter * 5 + col)) +
                                   up * (cell * float(4 - row));
                    const Vec3 q = p + right * cell + up * cell;
                    const Vec3 front = out * depth;
                    // Front face, and the four sides that show from an angle.
                    addQuad(mesh, p + front, p + right * cell + front, q + front,
                            p + up * cell + front, out);
                    if (!sides) continue;
                    addQuad(mesh, p, p + right * cell, p + right * cell + front, p + front,
                            up * -1.0f);
                    addQuad(mesh, p + up * cell, q, q + front, p + up * cell + front, up);
                    addQuad(mesh, p, p + up * cell, p + up * cell + front, p + front,
                            right * -1.0f);
                    addQuad(mesh, p + right * cell, q, q + front, p + right * cell + front, right);
                }
        }
    }
}

// A palm: a leaning trunk of rings and a crown of drooping, two-sided leaves.
void addPalm(Mesh &mesh, Vec3 foot, float height, float lean, float turn) {
    const float girth = height / 9.0f;
    useMaterial(mesh, matte(0.62f, 0.42f, 0.24f));
    Vec3 p = foot;
    const int rings = 5;
    for (int k = 0; k < rings; ++k) {
        const float f = float(k + 1) / float(rings);
        const Vec3 q =
            foot + Vec3{std::cos(turn) * lean * f * f, std::sin(turn) * lean * f * f, height * f};
        addTube(mesh, p, q, 0.45f * girth * (1.15f - 0.3f * f), 0.38f * girth * (1.15f - 0.3f * f),
                7);
        p = q;
    }
    useMaterial(mesh, matte(0.25f, 0.72f, 0.25f));
    const float len = height * 0.45f;
    for (int k = 0; k < 7; ++k) {
        const float a = 2 * pi * float(k) / 7.0f + turn;
        const Vec3 dir{std::cos(a), std::sin(a), 0}, side{-std::sin(a), std::cos(a), 0};
        // Three sections, each further out, lower and narrower than the one before.
        const std::array<float, 4> out = {0.0f, 0.35f, 0.7f, 1.0f},
                                   drop = {0.0f, -0.02f, -0.2f, -0.5f};
        const std::array<float, 4> width = {0.05f, 0.16f, 0.12f, 0.02f};
        for (int s = 0; s < 3; ++s) {
            auto at = [&](int i, float w) {
                return p + dir * (len * out[size_t(i)]) + Vec3{0, 0, len * drop[size_t(i)]} +
                       side * (len * width[size_t(i)] * w);
            };
            const Vec3 a0 = at(s, -1), a1 = at(s, 1), b0 = at(s + 1, -1), b1 = at(s + 1, 1);
            const Vec3 n = normalized(cross(a1 - a0, b0 - a0));
            const Vec3 up = n.z > 0 ? n : n * -1.0f;
            addQuad(mesh, a0, b0, b1, a1, up);
            addQuad(mesh, a0, b0, b1, a1, up * -1.0f);
        }
    }
    useMaterial(mesh, matte(0.5f, 0.33f, 0.15f));
    for (int k = 0; k < 3; ++k) {
        const float a = 2 * pi * float(k) / 3.0f;
        addEllipsoid(mesh, p + Vec3{std::cos(a), std::sin(a), -0.6f} * (height * 0.04f),
                     Vec3{1, 1, 1} * (height * 0.04f), 6, 3);
    }
}

// A fair-weather cloud of a few flattened white puffs.
void addCloud(Mesh &mesh, Vec3 centre, float size) {
    useMaterial(mesh, matte(1.0f, 1.0f, 1.0f));
    const std::array<std::array<float, 4>, 5> puffs = {{{0.0f, 0.0f, 0.1f, 1.0f},
                                                        {1.1f, 0.3f, 0.0f, 0.75f},
                                                        {-1.1f, -0.2f, 0.0f, 0.8f},
                                                        {0.5f, -0.6f, 0.25f, 0.7f},
                                                        {-0.4f, 0.6f, 0.2f, 0.7f}}};
    for (const auto &f : puffs)
        addEllipsoid(mesh, centre + Vec3{f[0], f[1], f[2]} * size,
                     Vec3{1.0f, 1.0f, 0.55f} * (size * f[3]), 8, 4);
}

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
        const float a = 0.5f * pi * float(k) / 6.0f;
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
        const float a = pi * (150.0f + 40.0f * float(k)) / 180.0f;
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

// ---------------------------------------------------------------- the box
// Drawn turned 180 about x, so it is built upside down: from z = -height to 0, its top at
// -height and its front (towards the camera) at +y.
void makeBox(const std::string &dir) {
    using namespace world;
    Mesh m;
    // The placement turns the box half round about y: its x runs along the room's -x. The
    // chest stands at 45 degrees, its lock on the long side that faces the camera's left.
    pushTransform(m);
    translate(m, {-boxOffset * boxDiagonal, boxOffset * boxDiagonal, 0.0f});
    rotateZ(m, 45.0f);
    const float h = boxHeight, a = boxLong, b = boxShort, lid = boxLid;
    useMaterial(m, glossy(0.2f, 0.72f, 0.3f, 0.2f));
    addBox(m, {-a, -b, -h + 0.5f}, {a, b, 0.0f}, allFacesBut(faceMinusZ | facePlusZ));
    useMaterial(m, glossy(0.32f, 0.85f, 0.4f, 0.2f));  // the lid, a little wider
    addBox(m, {-a - lid, -b - lid, -h - 0.05f}, {a + lid, b + lid, -h + 0.5f});
    useMaterial(m, matte(0.1f, 0.45f, 0.18f));  // corner strips
    for (float x : {-a, a})
        for (float y : {-b, b})
            addBox(m, {x - 0.12f, y - 0.12f, -h + 0.5f}, {x + 0.12f, y + 0.12f, 0.0f},
                   allFacesBut(faceMinusZ | facePlusZ));
    useMaterial(m, glossy(1.0f, 0.8f, 0.2f, 0.6f));  // the lock
    addBox(m, {-0.35f, b, -h + 0.1f}, {0.35f, b + 0.12f, -h + 1.0f});
    popTransform(m);
    writeModel(dir + "/box.fm1", m);
}

// ---------------------------------------------------------------- the sword
void makeMiekka(const std::string &dir) {
    Mesh m;
    m.textured = true;
    useMaterial(m, glossy(0.85f, 0.88f, 0.95f, 0.8f));
    addPrism(m, {{0.0f, -0.05f}, {0.16f, 0.0f}, {0.0f, 0.05f}, {-0.16f, 0.0f}}, 0.9f, 3.4f);
    addCone(m, {0, 0, 3.4f}, {0, 0, 3.8f}, 0.16f, 0.0f, 4);
    useMaterial(m, glossy(0.9f, 0.7f, 0.2f, 0.6f));
    addBox(m, {-0.6f, -0.1f, 0.75f}, {0.6f, 0.1f, 0.9f});
    addEllipsoid(m, {0, 0, 0.0f}, {0.14f, 0.14f, 0.14f}, 8, 6);
    useMaterial(m, matte(0.4f, 0.22f, 0.1f));
    addRod(m, {0, 0, 0.1f}, {0, 0, 0.75f}, 0.08f, 8);
    writeModel(dir + "/miekka.fm1", m);
}

// ---------------------------------------------------------------- the house
void makeTalo(const std::string &dir) {
    using namespace world;
    Mesh m;
    m.textured = true;
    const float x0 = houseMinX, x1 = houseMaxX, y0 = houseBackY, y1 = 27.0f;
    const float top = houseWallHeight;
    useMaterial(m, matte(1.0f, 1.0f, 1.0f));
    useUv(m, atlas::uv(atlas::planks));
    // The floor runs on under the walls, as far as the walk area reaches into them.
    addTiledQuad(m, {x0 - 1.0f, y0 - 1.0f, 0}, {x1 - x0 + 2.0f, 0, 0}, {0, y1 - y0 + 1.0f, 0}, 4, 4,
                 {0, 0, 1});
    // Walls tall enough to fill the view (a ceiling would face away from the light and show
    // dark). Each reads upright from inside: along -x on the back wall, and so on.
    useUv(m, atlas::uv(atlas::wallpaper));
    addTiledQuad(m, {x1, y0, 0}, {x0 - x1, 0, 0}, {0, 0, top}, 4, 4, {0, 1, 0});
    addTiledQuad(m, {x1, y1, 0}, {0, y0 - y1, 0}, {0, 0, top}, 4, 4, {-1, 0, 0});
    addTiledQuad(m, {x0, y0, 0}, {0, y1 - y0, 0}, {0, 0, top}, 4, 4, {1, 0, 0});
    useUv(m, atlas::uv(atlas::rug));
    addQuad(m, {-2.0f, -1.2f, 0.02f}, {8.0f, -1.2f, 0.02f}, {8.0f, 7.0f, 0.02f},
            {-2.0f, 7.0f, 0.02f}, {0, 0, 1});
    // The door, under the "Door" hotspot, in a frame that stands out of the wall.
    const float dx = houseDoorX, dw = 2.1f, dh = 7.0f;
    useUv(m, atlas::uv(atlas::door));
    addQuad(m, {dx + dw, y0 + 0.05f, 0}, {dx - dw, y0 + 0.05f, 0}, {dx - dw, y0 + 0.05f, dh},
            {dx + dw, y0 + 0.05f, dh}, {0, 1, 0});
    useUv(m, atlas::uv(atlas::skirting));
    addBox(m, {dx - dw - 0.5f, y0, 0}, {dx - dw, y0 + 0.3f, dh + 0.5f}, allFacesBut(faceMinusY));
    addBox(m, {dx + dw, y0, 0}, {dx + dw + 0.5f, y0 + 0.3f, dh + 0.5f}, allFacesBut(faceMinusY));
    addBox(m, {dx - dw - 0.5f, y0, dh}, {dx + dw + 0.5f, y0 + 0.3f, dh + 0.5f},
           allFacesBut(faceMinusY));
    // Skirting round the three walls, broken by the door.
    addBox(m, {x0, y0, 0}, {dx - dw - 0.5f, y0 + 0.25f, 0.6f}, facePlusY | facePlusZ);
    addBox(m, {dx + dw + 0.5f, y0, 0}, {x1, y0 + 0.25f, 0.6f}, facePlusY | facePlusZ);
    addBox(m, {x1 - 0.25f, y0, 0}, {x1, y1, 0.6f}, faceMinusX | facePlusZ);
    addBox(m, {x0, y0, 0}, {x0 + 0.25f, y1, 0.6f}, facePlusX | facePlusZ);
    // A window and the picture of the mystical refrigerator.
    useUv(m, atlas::uv(atlas::window));
    addQuad(m, {18.0f, y0 + 0.05f, 4.5f}, {11.0f, y0 + 0.05f, 4.5f}, {11.0f, y0 + 0.05f, 10.0f},
            {18.0f, y0 + 0.05f, 10.0f}, {0, 1, 0});
    useUv(m, atlas::uv(atlas::picture));
    addQuad(m, {-2.0f, y0 + 0.08f, 5.0f}, {-6.5f, y0 + 0.08f, 5.0f}, {-6.5f, y0 + 0.08f, 9.5f},
            {-2.0f, y0 + 0.08f, 9.5f}, {0, 1, 0});
    // Everything else is plain colour on the texture's white.
    useUv(m, atlas::uv(atlas::houseWhite));
    useMaterial(m, matte(1.0f, 1.0f, 1.0f));
    addBox(m, {10.6f, y0, 4.1f}, {18.4f, y0 + 0.6f, 4.5f}, allFacesBut(faceMinusY));  // the sill
    // A lamp hanging over the rug.
    useMaterial(m, matte(0.3f, 0.3f, 0.3f));
    addRod(m, {3.0f, 3.0f, top}, {3.0f, 3.0f, 11.0f}, 0.06f, 5);
    useMaterial(m, glossy(1.0f, 0.85f, 0.3f, 0.3f));
    pushTransform(m);
    translate(m, {3.0f, 3.0f, 0});
    addLathe(m, {{0.0f, 11.2f}, {0.4f, 11.2f}, {1.6f, 9.9f}, {1.45f, 9.9f}, {0.2f, 11.0f}}, 14,
             false);
    popTransform(m);
    // A red sofa in the corner at the right-hand wall, facing into the room.
    const float sx = x0, sf = sofaFrontX, s0 = houseBackY + skirting, s1 = sofaEndY;
    useMaterial(m, matte(0.9f, 0.28f, 0.3f));
    addBox(m, {sx, s0, 0}, {sf, s1, 1.4f}, allFacesBut(faceMinusX | faceMinusZ));
    addBox(m, {sx, s0, 1.4f}, {sx + 0.9f, s1, 3.6f}, allFacesBut(faceMinusX | faceMinusZ));
    for (float y : {s0, s1 - 0.8f})
        addBox(m, {sx, y, 1.4f}, {sf, y + 0.8f, 2.4f}, allFacesBut(faceMinusX | faceMinusZ));
    useMaterial(m, matte(1.0f, 0.55f, 0.5f));
    for (float y : {s0 + 0.9f, (s0 + s1) / 2 + 0.05f})
        addBox(m, {sx + 0.9f, y, 1.4f}, {sf - 0.1f, y + (s1 - s0) / 2 - 0.95f, 1.9f},
               allFacesBut(faceMinusX | faceMinusZ));
    // Bookshelves high on the left-hand wall, full of books; the hero walks under them.
    const float bx = houseMaxX - 1.4f, b0 = -2.7f, b1 = 4.5f, bh = 8.0f;
    pushTransform(m);
    translate(m, {0, 0, shelfBottom});
    useMaterial(m, matte(0.62f, 0.4f, 0.22f));
    addBox(m, {bx, b0, 0}, {x1, b0 + 0.3f, bh}, allFacesBut(facePlusX | faceMinusZ));
    addBox(m, {bx, b1 - 0.3f, 0}, {x1, b1, bh}, allFacesBut(facePlusX | faceMinusZ));
    addBox(m, {bx, b0, 0}, {x1, b1, bh}, facePlusZ);
    for (int shelf = 0; shelf < 4; ++shelf) {
        const float z = 0.4f + 2.4f * float(shelf);
        addBox(m, {bx, b0 + 0.3f, z - 0.2f}, {x1, b1 - 0.3f, z}, faceMinusX | facePlusZ);
    }
    useMaterial(m, matte(0.35f, 0.22f, 0.12f));
    addBox(m, {x1 - 0.1f, b0, 0}, {x1, b1, bh}, faceMinusX);
    const std::array<Material, 4> books = {matte(0.2f, 0.45f, 0.85f), matte(0.95f, 0.75f, 0.2f),
                                           matte(0.3f, 0.7f, 0.35f), matte(0.85f, 0.3f, 0.3f)};
    for (int shelf = 0; shelf < 3; ++shelf) {
        float y = b0 + 0.45f;
        for (int k = 0; y < b1 - 0.8f; ++k) {
            const float w = 0.35f + 0.15f * float((k * 7 + shelf * 3) % 3);
            const float h = 1.5f + 0.25f * float((k * 5 + shelf) % 3);
            useMaterial(m, books[size_t((k + shelf) % 4)]);
            const float z = 0.4f + 2.4f * float(shelf);
            addBox(m, {bx + 0.3f, y, z}, {x1 - 0.1f, y + w, z + h},
                   allFacesBut(facePlusX | faceMinusZ));
            y += w + 0.05f;
        }
    }
    popTransform(m);
    useMaterial(m, matte(0.35f, 0.22f, 0.12f));  // brackets under the shelves
    for (float y : {b0 + 0.6f, b1 - 0.9f})
        addBox(m, {x1 - 0.9f, y, shelfBottom - 1.0f}, {x1, y + 0.3f, shelfBottom},
               allFacesBut(facePlusX | facePlusZ));
    writeModel(dir + "/talo.fm1", m);
}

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
        const float a0 = 2 * pi * float(k) / 8.0f, a1 = 2 * pi * float(k + 1) / 8.0f;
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

// ---------------------------------------------------------------- the bank hall
// In scene units: bigScale times the walk-area frame.
void makeBank(const std::string &dir) {
    using namespace world;
    Mesh m;
    const float k = bigScale;
    const float x0 = bankMinX * k, x1 = bankMaxX * k;
    // Walls tall enough to fill the view: a ceiling would face away from the light and show dark.
    const float back = -14.0f, front = 50.0f, top = 56.0f;
    // A chequered marble floor: two materials, each drawn in one run.
    const float tile = 5.0f;
    for (int pass = 0; pass < 2; ++pass) {
        useMaterial(m,
                    pass ? glossy(0.78f, 0.68f, 0.55f, 0.15f) : glossy(0.98f, 0.95f, 0.88f, 0.15f));
        // It runs on under the side walls, as far as the walk area reaches into them.
        const float fx0 = x0 - 3.0f, fx1 = x1 + 3.0f;
        for (int j = 0; float(j) * tile + back < front; ++j)
            for (int i = 0; float(i) * tile + fx0 < fx1; ++i) {
                if ((i + j) % 2 != pass) continue;
                const float ax = fx0 + float(i) * tile, ay = back + float(j) * tile;
                const float bx = std::min(fx1, ax + tile), by = std::min(front, ay + tile);
                addQuad(m, {ax, ay, 0}, {bx, ay, 0}, {bx, by, 0}, {ax, by, 0}, {0, 0, 1});
            }
    }
    // Walls: panelling below, plaster above, and tall windows high in the side walls.
    const float panel = 5.0f;
    useMaterial(m, matte(0.55f, 0.33f, 0.2f));
    addRoomBox(m, {x0, back, 0}, {x1, front, panel}, faceMinusX | facePlusX | faceMinusY);
    useMaterial(m, matte(1.0f, 0.93f, 0.78f));
    addRoomBox(m, {x0, back, panel}, {x1, front, top}, faceMinusX | facePlusX | faceMinusY);
    useMaterial(m, glossy(0.55f, 0.8f, 1.0f, 0.4f));
    for (float y : {-4.0f, 12.0f, 28.0f})
        addBox(m, {x1 - 0.1f, y, 18.0f}, {x1, y + 7.0f, 34.0f}, faceMinusX);
    for (float y : {-4.0f, 28.0f})
        addBox(m, {x0, y, 18.0f}, {x0 + 0.1f, y + 7.0f, 34.0f}, facePlusX);
    // Pilasters along the back wall.
    useMaterial(m, matte(1.0f, 0.97f, 0.9f));
    for (float x : {-28.0f, -16.0f, 16.0f, 28.0f})
        addBox(m, {x - 1.2f, back, 0}, {x + 1.2f, back + 1.0f, top},
               faceMinusX | facePlusX | facePlusY);
    // The name over the officer, in gold.
    useMaterial(m, glossy(1.0f, 0.78f, 0.15f, 0.6f));
    const float cell = 1.5f;
    addBlockText(m, "BANK", {19.0f * cell / 2, back, 16.0f}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, cell,
                 0.4f, true);
    // The vault, round and heavy, on the left of the hall.
    pushTransform(m);
    translate(m, {21.5f, back, 10.5f});
    rotateX(m, -90.0f);
    useMaterial(m, glossy(0.6f, 0.62f, 0.66f, 0.5f));
    addCylinder(m, 5.0f, 0.0f, 0.8f, 20);
    useMaterial(m, glossy(0.75f, 0.77f, 0.8f, 0.6f));
    addCylinder(m, 3.6f, 0.8f, 1.2f, 20);
    useMaterial(m, glossy(1.0f, 0.8f, 0.2f, 0.6f));
    addCylinder(m, 0.7f, 1.2f, 2.0f, 10);
    for (int s = 0; s < 3; ++s) {
        const float a = pi * float(s) / 3.0f;
        addRod(m, {-2.6f * std::cos(a), -2.6f * std::sin(a), 1.6f},
               {2.6f * std::cos(a), 2.6f * std::sin(a), 1.6f}, 0.22f, 6);
    }
    popTransform(m);
    // The counter, with the officer behind it.
    // Its top's front edge is where the hero stops, close enough to the officer for a word.
    const float cy0 = bankCounterBackY * k, cy1 = bankCounterY * k - 0.4f, cw = 14.0f, ch = 2.6f;
    useMaterial(m, matte(0.45f, 0.25f, 0.13f));
    addBox(m, {-cw, cy0, 0}, {cw, cy1 - 0.2f, ch}, allFacesBut(faceMinusZ | facePlusZ));
    useMaterial(m, glossy(0.62f, 0.38f, 0.2f, 0.2f));
    for (float x : {-9.4f, 0.0f, 9.4f})
        addBox(m, {x - 4.0f, cy1 - 0.2f, 0.6f}, {x + 4.0f, cy1, ch - 0.6f},
               allFacesBut(faceMinusY));
    useMaterial(m, glossy(0.9f, 0.82f, 0.68f, 0.3f));
    addBox(m, {-cw - 0.5f, cy0 - 0.4f, ch}, {cw + 0.5f, cy1 + 0.4f, ch + 0.5f});
    // Stacks of gold coins on the counter.
    useMaterial(m, glossy(1.0f, 0.8f, 0.2f, 0.7f));
    for (int s = 0; s < 3; ++s) {
        pushTransform(m);
        translate(m, {-10.5f + 1.8f * float(s), 0.6f, ch + 0.5f});
        addCylinder(m, 0.8f, 0.0f, 0.6f + 0.5f * float(s), 12);
        popTransform(m);
    }
    // The door in the right-hand wall, under the "Bank door" hotspot.
    const float dy = bankDoorY * k, dw = 4.0f, dh = 12.0f;
    useMaterial(m, matte(0.35f, 0.2f, 0.1f));
    addBox(m, {x0, dy - dw - 0.8f, 0}, {x0 + 0.5f, dy + dw + 0.8f, dh + 0.8f},
           allFacesBut(faceMinusX | faceMinusZ));
    useMaterial(m, matte(0.6f, 0.36f, 0.18f));
    addBox(m, {x0 + 0.5f, dy - dw, 0}, {x0 + 0.7f, dy + dw, dh},
           allFacesBut(faceMinusX | faceMinusZ));
    useMaterial(m, glossy(1.0f, 0.8f, 0.2f, 0.6f));
    addEllipsoid(m, {x0 + 1.0f, dy + dw - 1.2f, 5.5f}, {0.4f, 0.4f, 0.4f}, 8, 5);
    // Red ropes on brass posts run on from the counter to both walls: the hall behind them
    // is the staff's.
    const float ry = bankCounterY * k - 0.2f, postTop = 2.8f;
    for (float side : {-1.0f, 1.0f}) {
        const float from = side * cw, to = side < 0 ? x0 : x1;
        const int spans = std::max(1, int(std::fabs(to - from) / 5.0f));
        for (int p = 0; p <= spans; ++p) {
            const float x = from + (to - from) * float(p) / float(spans);
            useMaterial(m, glossy(1.0f, 0.8f, 0.25f, 0.6f));
            addRod(m, {x, ry, 0}, {x, ry, postTop}, 0.18f, 8);
            addEllipsoid(m, {x, ry, postTop}, {0.3f, 0.3f, 0.3f}, 8, 4);
            pushTransform(m);
            translate(m, {x, ry, 0});
            addCylinder(m, 0.6f, 0.0f, 0.2f, 10);
            popTransform(m);
            if (p == spans) break;
            // The rope sags between two posts.
            useMaterial(m, matte(0.8f, 0.08f, 0.12f));
            const float next = from + (to - from) * float(p + 1) / float(spans);
            Vec3 a{x, ry, postTop - 0.2f};
            for (int s = 1; s <= 6; ++s) {
                const float f = float(s) / 6.0f;
                const Vec3 b{x + (next - x) * f, ry, postTop - 0.2f - 0.9f * 4.0f * f * (1.0f - f)};
                addTube(m, a, b, 0.12f, 0.12f, 6);
                a = b;
            }
        }
    }
    // Potted plants in the back corners, behind the ropes.
    for (float x : {x0 + 2.5f, x1 - 2.5f}) {
        useMaterial(m, matte(0.85f, 0.45f, 0.25f));
        pushTransform(m);
        translate(m, {x, back + 3.0f, 0});
        addLathe(m, {{0, 0}, {1.2f, 0}, {1.6f, 2.4f}, {1.4f, 2.4f}, {0, 2.1f}}, 12, false);
        popTransform(m);
        useMaterial(m, matte(0.3f, 0.72f, 0.3f));
        addEllipsoid(m, {x, back + 3.0f, 4.2f}, {1.8f, 1.8f, 2.4f}, 10, 6);
    }
    writeModel(dir + "/bank.fm1", m);
}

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
        const Vec3 dir{std::cos(a), std::sin(a), 0};
        float best = 1e9f;
        for (size_t i = 0; i < lawn.size(); ++i) {
            const Vec3 p = lawn[i], q = lawn[(i + 1) % lawn.size()];
            const Vec3 e = q - p;
            Vec3 n = normalized({e.y, -e.x, 0});
            if (dot(n, p - centre) < 0) n = n * -1.0f;
            const float dist = dot(n, p - centre) + grow;  // the grown edge's distance
            const float along = dot(n, dir);
            if (along > 1e-4f) best = std::min(best, dist / along);
        }
        return centre + dir * best;
    };
    const int segments = 48;
    const float flat = 1.2f * k;
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * pi * float(s) / float(segments),
                    a1 = 2 * pi * float(s + 1) / float(segments);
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

}  // namespace

void makeModels(const std::string &dir) {
    makeMiekka(dir);
    makeMeduusa(dir);
    makeWobbleri(dir);
    makeBox(dir);
    makeTalo(dir);
    makeBeach(dir);
    makeBeachhouses(dir);
    makeBank(dir);
    makeLand(dir);
    makeButton(dir);
}
