// SPDX-License-Identifier: MIT
// atlas.h -- the regions of the three scene textures, shared by the painter and the models
#pragma once

#include "mesh.h"

namespace atlas {

// Pixel rectangle, x0 y0 inclusive, x1 y1 exclusive; y 0 is the first row of the file, which
// is texture coordinate t = 0.
struct Region {
    int x0, y0, x1, y1;
};

constexpr int size = 256;

// A region's texture coordinates, pulled in a few texels so that neighbours do not bleed in
// under linear filtering.
inline UvRect uv(Region r) {
    constexpr float inset = 2.0f;
    return {(float(r.x0) + inset) / size, (float(r.y0) + inset) / size,
            (float(r.x1) - inset) / size, (float(r.y1) - inset) / size};
}

// talo.tga
constexpr Region planks{0, 0, 128, 128};
constexpr Region wallpaper{128, 0, 256, 128};
constexpr Region door{0, 128, 64, 256};
constexpr Region window{64, 128, 128, 192};
constexpr Region ceiling{64, 192, 128, 256};
constexpr Region rug{128, 128, 256, 192};
constexpr Region picture{128, 192, 192, 256};
constexpr Region skirting{192, 192, 256, 224};
constexpr Region houseWhite{192, 224, 256, 256};

// beach.tga
constexpr Region sand{0, 0, 128, 128};
constexpr Region sea{128, 0, 256, 128};
constexpr Region shore{0, 128, 128, 192};  // wet sand at t 0 to surf at t 1
constexpr Region deepSea{128, 128, 256, 192};
constexpr Region beachWhite{0, 192, 256, 256};

// button.tga
constexpr Region capTop{0, 0, 128, 128};
constexpr Region capSide{128, 0, 256, 64};
constexpr Region buttonWhite{128, 64, 256, 128};
constexpr Region label{0, 128, 256, 192};   // "PANIC" on yellow, wrapped once round the base
constexpr Region hazard{0, 192, 256, 256};  // yellow and black stripes

}  // namespace atlas
