// SPDX-License-Identifier: MIT
// fontcells.h -- the layout of the font texture, shared by the font maker (font.cpp) and the
// glyph rasteriser (fontglyphs/): a grid of 16 x 16 cells, two character sets of 128 cells
#pragma once

namespace fontcells {

// One texel per HUD unit at scale 1.0, so the text the game draws most is sharp.
constexpr int cellSize = 16;
constexpr int cellsPerRow = 16;
constexpr int gridSize = cellsPerRow * cellSize;
constexpr int sets = 2;
constexpr int firstCode = 32;  // each set starts with the space
constexpr int lastPrintable = 126;

// The cell of a character of a set, counted along the rows from the top-left.
constexpr int cellOf(int set, int code) {
    return code - firstCode + 128 * set;
}

}  // namespace fontcells
