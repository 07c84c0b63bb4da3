// SPDX-License-Identifier: MIT
// miscmath.cpp -- small geometry helpers
#include "miscmath.h"

#include <cmath>

int32_t objDist(float ax, float ay, float bx, float by, float r) {
    double dx = double(ax) - double(bx);
    double dy = double(ay) - double(by);
    // A NaN distance fails the comparison and so counts as far.
    return std::sqrt(dx * dx + dy * dy) <= double(r) ? 1 : 0;
}
