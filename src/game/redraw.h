// SPDX-License-Identifier: MIT
// redraw.h -- the hero's pixels: where his placement puts him on screen, and drawing him there
#pragma once

#include <GL/gl.h>

#include <array>
#include <tuple>

// PixelBox
#include "screenbox.h"

// The hero as a frame shows him: the placement of his model's part 0, when the scene draws him.
struct HeroPlace {
    bool shown = false;  // the scene draws the hero (a scene with a camera, a hero model loaded)
    std::array<float, 6> values{};  // x, y, z, rotX, rotY, rotZ
    bool operator==(const HeroPlace &o) const {
        return std::tie(shown, values) == std::tie(o.shown, o.values);
    }
};

// The frame the scene draws the hero in: the model-view before his placement, the projection
// and the viewport.
struct HeroMatrix {
    bool known = false;
    std::array<GLfloat, 16> modelview{}, projection{};
    std::array<GLint, 4> viewport{};
};
// The hero's frame at the last drawHero.
extern HeroMatrix heroMatrix;

// The hero as a scene that shows him, or one that does not, shows him now.
HeroPlace heroPlaceNow(bool sceneShowsHim);
// Draws the hero, keeping the matrix that places him in heroMatrix.
void drawHero();
// The window box of every vertex of the hero at a placement, in a frame; an empty box when he
// is not shown. False when it cannot be bounded: no frame known, a vertex at or behind the eye,
// or a placement that is not finite.
bool projectHero(const HeroMatrix &matrix, const HeroPlace &place, PixelBox &box);
// Where the hero's pixels lie for his placement now, in the frame he was last drawn in (a scene
// that shows him).
bool heroScreenBox(PixelBox &box);
// No frame of the hero known (the game's start state).
void resetHeroMatrix();
