// SPDX-License-Identifier: MIT
// redraw.cpp -- the hero's pixels: where his placement puts him on screen, and drawing him there
//
// In a fixed-camera scene nothing but the hero moves, so a frame that keeps the picture before
// it draws again only where he was and is (frameplan.cpp): the box round every vertex of his
// model, each part placed as drawObject places it, in the frame the scene last drew him in.
#include "redraw.h"

#include <cmath>
#include <cstdint>

#include "game.h"
#include "models.h"
#include "objectdrawer.h"

HeroMatrix heroMatrix;

HeroPlace heroPlaceNow(bool sceneShowsHim) {
    HeroPlace p;
    const ModelPart *hero = heroPart();
    if (hero && sceneShowsHim) {
        p.shown = true;
        p.values = {hero->x, hero->y, hero->z, hero->rotX, hero->rotY, hero->rotZ};
    }
    return p;
}

void drawHero() {
    glGetFloatv(GL_MODELVIEW_MATRIX, heroMatrix.modelview.data());
    glGetFloatv(GL_PROJECTION_MATRIX, heroMatrix.projection.data());
    glGetIntegerv(GL_VIEWPORT, heroMatrix.viewport.data());
    heroMatrix.known = true;
    drawObject(Wobbleri);
}

bool projectHero(const HeroMatrix &matrix, const HeroPlace &place, PixelBox &box) {
    box = PixelBox{};
    if (!place.shown) return true;
    if (!matrix.known) return false;
    for (float v : place.values)
        if (!std::isfinite(v)) return false;
    Matrix m = multiply(toMatrix(matrix.projection), toMatrix(matrix.modelview));
    DeviceBounds bounds = noBounds;
    for (int p = 0; p < Wobbleri.partCount; ++p) {
        const ModelPart &part = Wobbleri.parts[p];
        // Part 0's placement is the one a frame keeps; the others are the model's own.
        m = placePart(m, p == 0 ? place.values.data() : &part.x);
        for (int32_t t = 0; t < part.triangleCount; ++t)
            for (const ModelCorner &corner : part.triangles[t].corners)
                if (!addVertex(m, corner.vertex, bounds)) return false;
    }
    // No triangles: nothing of him to draw, and an empty box.
    box = windowBox(bounds, matrix.viewport);
    return true;
}

bool heroScreenBox(PixelBox &box) {
    return projectHero(heroMatrix, heroPlaceNow(true), box);
}

void resetHeroMatrix() {
    heroMatrix = HeroMatrix{};
}
