// SPDX-License-Identifier: MIT
// screenbox.h -- where vertices land in the window: GL's placement matrices redone in double
// precision, and the boxes of window pixels that bound what they draw
#pragma once

#include <GL/gl.h>

#include <array>

// A rectangle of window pixels, GL's way up (x, y of the lower left corner); empty when w or h
// is 0.
struct PixelBox {
    GLint x = 0, y = 0, w = 0, h = 0;
};

bool isEmpty(const PixelBox &b);
PixelBox unite(const PixelBox &a, const PixelBox &b);
bool overlaps(const PixelBox &a, const PixelBox &b);

// Column-major 4 x 4 matrices, as GL keeps them.
using Matrix = std::array<double, 16>;

Matrix multiply(const Matrix &a, const Matrix &b);
Matrix toMatrix(const std::array<GLfloat, 16> &m);
// m with a part's placement on top, as drawObject applies it: x, y, z, then turns in degrees
// about x, then y, then z.
Matrix placePart(const Matrix &m, const float placement[6]);

// Pixels added on every side of a box: the vertices are projected here in double precision,
// GL's in float, and a pixel whose centre a triangle touches belongs to it.
constexpr GLint boxMargin = 2;

// The normalised device box of points seen from in front of the eye.
struct DeviceBounds {
    double minX, minY, maxX, maxY;
};
constexpr DeviceBounds noBounds = {1e300, 1e300, -1e300, -1e300};

// Adds the vertex v that clip (projection times model-view) sends into clip space. False when
// the projection of the vertex does not bound what GL draws of it: at or behind the eye, nearer
// than the near plane (GL cuts the triangle there), or not a finite number.
bool addVertex(const Matrix &clip, const std::array<float, 3> &v, DeviceBounds &bounds);
// The window pixels of bounds in the viewport, boxMargin wider on every side; empty for no
// point added.
PixelBox windowBox(const DeviceBounds &bounds, const std::array<GLint, 4> &viewport);
