// SPDX-License-Identifier: MIT
// miscmath.h -- small geometry helpers
#pragma once

#include <cstdint>

// 1 when the planar distance between (ax, ay) and (bx, by) is at most r.
int32_t objDist(float ax, float ay, float bx, float by, float r);
