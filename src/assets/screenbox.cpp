// SPDX-License-Identifier: MIT
// screenbox.cpp -- where vertices land in the window: GL's placement matrices redone in double
// precision, and the boxes of window pixels that bound what they draw
#include "screenbox.h"

#include <algorithm>
#include <cmath>

namespace {

// In column-major order the last column, elements 12 to 14, holds the move.
Matrix translation(double x, double y, double z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// glRotatef's matrix about one of the axes (0 x, 1 y, 2 z).
Matrix rotation(double degrees, int axis) {
    const double radians = degrees * 0.017453292519943295;
    const double c = std::cos(radians), s = std::sin(radians);
    Matrix r = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The other two axes are taken in cyclic order, which puts the signs right for every axis: y
    // gives a = 2 and b = 0, so s lands in element 8 and -s in element 2.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    r[a * 4 + a] = c;
    r[a * 4 + b] = s;
    r[b * 4 + a] = -s;
    r[b * 4 + b] = c;
    return r;
}

}  // namespace

bool isEmpty(const PixelBox &b) {
    return b.w <= 0 || b.h <= 0;
}

PixelBox unite(const PixelBox &a, const PixelBox &b) {
    // An empty box is dropped together with its position; otherwise a default box would stretch
    // the result to the origin.
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    const GLint x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const GLint x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The comparisons are strict, so boxes that only share an edge do not overlap: x 0 with w 10
// covers pixels 0 to 9 and misses a box starting at 10.
bool overlaps(const PixelBox &a, const PixelBox &b) {
    return !isEmpty(a) && !isEmpty(b) && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

// Element c * 4 + row is column c, so the product applies b to a vertex first and a second.
Matrix multiply(const Matrix &a, const Matrix &b) {
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
    return r;
}

Matrix toMatrix(const std::array<GLfloat, 16> &m) {
    Matrix r{};
    std::copy(m.begin(), m.end(), r.begin());
    return r;
}

// Each step multiplies on the right, as glTranslatef and glRotatef do.
Matrix placePart(const Matrix &m, const float placement[6]) {
    Matrix r = multiply(m, translation(placement[0], placement[1], placement[2]));
    for (int axis = 0; axis < 3; ++axis) r = multiply(r, rotation(placement[3 + axis], axis));
    return r;
}

bool addVertex(const Matrix &clip, const std::array<float, 3> &v, DeviceBounds &bounds) {
    const double x = v[0], y = v[1], z = v[2];
    const double cx = clip[0] * x + clip[4] * y + clip[8] * z + clip[12];
    const double cy = clip[1] * x + clip[5] * y + clip[9] * z + clip[13];
    const double cz = clip[2] * x + clip[6] * y + clip[10] * z + clip[14];
    const double cw = clip[3] * x + clip[7] * y + clip[11] * z + clip[15];
    // Also false for a NaN anywhere.
    if (!(cw > 1e-6) || !(cz >= -cw) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
    // Reached only once the vertex has passed the test, so a refused vertex leaves bounds
    // unchanged. Start from noBounds, whose reversed limits let the first vertex set all four.
    bounds.minX = std::min(bounds.minX, cx / cw);
    bounds.maxX = std::max(bounds.maxX, cx / cw);
    bounds.minY = std::min(bounds.minY, cy / cw);
    bounds.maxY = std::max(bounds.maxY, cy / cw);
    return true;
}

PixelBox windowBox(const DeviceBounds &bounds, const std::array<GLint, 4> &viewport) {
    if (bounds.minX > bounds.maxX) return PixelBox{};
    const auto window = [](double ndc, GLint origin, GLint size) {
        // Maps -1 to the viewport's origin and 1 to its far edge; with origin 0 and size 640, an
        // ndc of 0 gives 320.
        return origin + (ndc + 1.0) * 0.5 * size;
    };
    // Far outside the window a box is simply the window's; keep the numbers in range.
    const auto clampPixel = [](double v) { return GLint(std::max(-1e6, std::min(1e6, v))); };
    // Low edges round down and high edges up, so partly covered pixels count. Clamping comes
    // before the cast because converting a double outside GLint's range is undefined.
    const GLint x0 = clampPixel(std::floor(window(bounds.minX, viewport[0], viewport[2])));
    const GLint y0 = clampPixel(std::floor(window(bounds.minY, viewport[1], viewport[3])));
    const GLint x1 = clampPixel(std::ceil(window(bounds.maxX, viewport[0], viewport[2])));
    const GLint y1 = clampPixel(std::ceil(window(bounds.maxY, viewport[1], viewport[3])));
    // The size grows by two margins because the corner has moved out by one. Edges at 10.3 and
    // 12.6 round to 10 and 13, giving x 8 and w 7.
    return {x0 - boxMargin, y0 - boxMargin, x1 - x0 + 2 * boxMargin, y1 - y0 + 2 * boxMargin};
}
