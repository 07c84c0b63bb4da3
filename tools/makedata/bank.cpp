// SPDX-License-Identifier: MIT
// bank.cpp -- the bank hall: counter, ropes, vault and door
#include <cmath>

#include "mesh.h"
#include "models.h"
#include "world.h"

namespace models {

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
        const float a = piF * float(s) / 3.0f;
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

}  // namespace models
