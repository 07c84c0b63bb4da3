// SPDX-License-Identifier: MIT
// polygonpoint.h -- walk-area outline files and the point-in-polygon test
#pragma once

#include <cstdint>

// Reads a .crd outline into xCrd/yCrd, at most capacity vertices; values a
// read cannot fill stay as they were.
void openCrd(const char *fileName, float *xCrd, float *yCrd, int32_t capacity);
// Even-odd crossing test: 1 when (px, py) is inside the n-vertex polygon.
int32_t pnpoly(int32_t n, const float *X, const float *Y, float px, float py);
