// SPDX-License-Identifier: MIT
// objectdrawer.h -- draws a loaded model with immediate-mode OpenGL
#pragma once

#include "objectloader.h"

// Applies each part's placement on top of the ones before it and draws its
// triangles; leaves the matrix in the frame of the last part.
void drawObject(Model model);
