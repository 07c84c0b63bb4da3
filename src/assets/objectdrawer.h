// SPDX-License-Identifier: MIT
// objectdrawer.h -- draws a loaded model with immediate-mode OpenGL
#pragma once

#include <GL/gl.h>

#include <array>
#include <vector>

#include "objectloader.h"
#include "screenbox.h"

// Applies each part's placement on top of the ones before it and draws its
// triangles; leaves the matrix in the frame of the last part.
void drawObject(Model model);

// Where each triangle of a model lands in the window for one view and placement of it, kept
// by the caller between frames of that view. Built again whenever the matrices, the viewport
// or the model's parts differ from the ones it was built for; clear valid when the model's
// triangles change in place.
struct TriangleBoxes {
    bool valid = false;
    std::array<GLfloat, 16> modelview{}, projection{};
    std::array<GLint, 4> viewport{};
    const ModelPart *parts = nullptr;
    // Per part: its placement and its triangle array, as they were.
    std::vector<std::array<float, 6>> placements;
    std::vector<const ModelTriangle *> triangles;
    // One per triangle of every part in drawing order; the whole range for a triangle whose
    // corners do not all lie in front of the near plane.
    std::vector<PixelBox> boxes;
};

// drawObject for a frame whose scissor lets only box through: the same matrices, the same
// triangles in the same order with the same colour and material, except that triangles that
// cannot touch a pixel of box are not sent. Leaves the current colour, material, normal and
// texture coordinate as drawObject leaves them. Returns the triangles sent.
int drawObjectInBox(Model model, const PixelBox &box, TriangleBoxes &boxes);
