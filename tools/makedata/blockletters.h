// SPDX-License-Identifier: MIT
// blockletters.h -- the generator's block capitals, painted into textures and built into models
#pragma once

#include <vector>

// Tall letters (5 x 7 cells) make the button's "PANIC" label, small ones (4 x 5) the bank's sign.
enum class BlockSize { tall, small };

// A lit cell, counted in cells from the bottom-left of the text; each letter moves on by its
// width and one blank column.
struct BlockCell {
    int column, row;
};

// The text's lit cells, letter by letter, each letter's from its top row down.
std::vector<BlockCell> blockCells(const char *text, BlockSize size);
