// SPDX-License-Identifier: MIT
// props.cpp -- what several models share: block letters, palms and clouds
#include <cmath>

#include "blockletters.h"
#include "mesh.h"
#include "models.h"

namespace models {

// Raised small block letters: origin is the bottom-left of the text, right and up are unit
// vectors in the plane of the text, out is the direction it faces; each lit cell is a shallow
// box, or only its face when the letters are too small for their sides to show.
void addBlockText(Mesh &mesh, const char *text, Vec3 origin, Vec3 right, Vec3 up, Vec3 out,
                  float cell, float depth, bool sides) {
    for (const BlockCell &c : blockCells(text, BlockSize::small)) {
        const Vec3 p = origin + right * (cell * float(c.column)) + up * (cell * float(c.row));
        const Vec3 q = p + right * cell + up * cell;
        const Vec3 front = out * depth;
        // Front face, and the four sides that show from an angle.
        addQuad(mesh, p + front, p + right * cell + front, q + front, p + up * cell + front, out);
        if (!sides) continue;
        addQuad(mesh, p, p + right * cell, p + right * cell + front, p + front, up * -1.0f);
        addQuad(mesh, p + up * cell, q, q + front, p + up * cell + front, up);
        addQuad(mesh, p, p + up * cell, p + up * cell + front, p + front, right * -1.0f);
        addQuad(mesh, p + right * cell, q, q + front, p + right * cell + front, right);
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
        const float a = 2 * piF * float(k) / 7.0f + turn;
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
        const float a = 2 * piF * float(k) / 3.0f;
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

}  // namespace models
