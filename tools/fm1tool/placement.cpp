// SPDX-License-Identifier: MIT
// placement.cpp -- turns, scales and stands an imported model where the game's slots want it
#include <algorithm>
#include <cmath>

#include "fm1tool.h"

namespace {

using Vec = std::array<float, 3>;

// The bounds start inside out, so the first corner met sets both ends. A model without corners
// keeps them that way, and its height of minus infinity then leaves fit with a factor of 1.
struct Box {
    Vec low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
};

Box boundsOf(const ToolModel &model) {
    Box box;
    for (const ToolPart &part : model.parts)
        for (const ModelTriangle &t : part.triangles)
            for (const ModelCorner &c : t.corners)
                for (size_t k = 0; k < 3; ++k) {
                    box.low[k] = std::min(box.low[k], c.vertex[k]);
                    box.high[k] = std::max(box.high[k], c.vertex[k]);
                }
    return box;
}

template <typename Change>
void eachCorner(ToolModel &model, Change change) {
    for (ToolPart &part : model.parts)
        for (ModelTriangle &t : part.triangles)
            for (ModelCorner &c : t.corners) change(c);
}

// Cosine and sine, exact at the quarter turns so that no zero becomes dust.
void turnOf(float degrees, double &cosine, double &sine) {
    const double quarters = double(degrees) / 90.0;
    if (quarters == std::floor(quarters)) {
        static const double cosines[] = {1, 0, -1, 0}, sines[] = {0, 1, 0, -1};
        // The remainder of a negative turn is negative, so 4 is added before the second remainder:
        // -90 degrees gives -1, then 3, and so cosine 0 and sine -1.
        const long k = ((long(quarters) % 4) + 4) % 4;
        cosine = cosines[k];
        sine = sines[k];
        return;
    }
    const double radians = double(degrees) * std::acos(-1.0) / 180.0;
    cosine = std::cos(radians);
    sine = std::sin(radians);
}

// Counter-clockwise seen from the axis's positive end, as glRotatef turns.
void rotate(Vec &v, int axis, double cosine, double sine) {
    // The two other axes are taken in cyclic order, which keeps the sense of the turn: axis 2
    // gives 0 and 1, axis 1 gives 2 and 0. The axis must be 0, 1 or 2.
    const size_t a = size_t((axis + 1) % 3), b = size_t((axis + 2) % 3);
    // Both old values are kept, as the second assignment needs v[a] from before the first.
    const double p = v[a], q = v[b];
    v[a] = float(cosine * p - sine * q);
    v[b] = float(sine * p + cosine * q);
}

}  // namespace

void placeModel(ToolModel &model, const std::vector<PlacementStep> &steps) {
    for (const PlacementStep &step : steps) {
        // Measured afresh for each step, because a step works on the result of the one before: a
        // ground after a rotate needs the turned model's lowest point.
        const Box box = boundsOf(model);
        switch (step.kind) {
            case PlacementStep::rotate: {
                double cosine = 1, sine = 0;
                turnOf(step.value, cosine, sine);
                eachCorner(model, [&](ModelCorner &c) {
                    rotate(c.vertex, step.axis, cosine, sine);
                    rotate(c.normal, step.axis, cosine, sine);
                });
                break;
            }
            case PlacementStep::scale:
            case PlacementStep::fit: {
                const float height = box.high[2] - box.low[2];
                // Fitting a model 4 high to 2 gives 0.5, applied to all three axes so the
                // proportions stay. A flat model has no height to divide by and keeps its size.
                const float factor = step.kind == PlacementStep::scale ? step.value
                                     : height > 0                      ? step.value / height
                                                                       : 1.0f;
                eachCorner(model, [&](ModelCorner &c) {
                    for (float &v : c.vertex) v *= factor;
                });
                break;
            }
            case PlacementStep::ground:
                eachCorner(model, [&](ModelCorner &c) { c.vertex[2] -= box.low[2]; });
                break;
            case PlacementStep::centre:
                eachCorner(model, [&](ModelCorner &c) {
                    for (size_t k = 0; k < 2; ++k) c.vertex[k] -= (box.low[k] + box.high[k]) / 2;
                });
                break;
        }
    }
}
