// SPDX-License-Identifier: MIT
// house.cpp -- the house and the green box in it
#include <cmath>

#include "atlas.h"
#include "mesh.h"
#include "models.h"
#include "world.h"

namespace models {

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

}  // namespace models
