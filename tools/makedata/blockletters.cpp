// SPDX-License-Identifier: MIT
// blockletters.cpp -- the one table of block capitals, in both sizes
#include "blockletters.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Top row first; a small letter leaves its last rows empty.
struct BlockLetter {
    BlockSize size;
    char letter;
    // The two rows a small letter leaves out are null pointers, not empty strings, so a reader
    // must stop at the row count of the letter's size.
    std::array<const char *, 7> rows;
};
constexpr std::array<BlockLetter, 9> blockLetters = {{
    {BlockSize::tall, 'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {BlockSize::tall, 'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {BlockSize::tall, 'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {BlockSize::tall, 'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {BlockSize::tall, 'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
    {BlockSize::small, 'B', {"###.", "#..#", "###.", "#..#", "###."}},
    {BlockSize::small, 'A', {".##.", "#..#", "####", "#..#", "#..#"}},
    {BlockSize::small, 'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    {BlockSize::small, 'K', {"#..#", "#.#.", "##..", "#.#.", "#..#"}},
}};

// Matches letter and size together, since A and N are in the table at both sizes. The reference
// points into the static table, so it stays valid.
const BlockLetter &find(char letter, BlockSize size) {
    for (const BlockLetter &g : blockLetters)
        if (g.letter == letter && g.size == size) return g;
    // A space or lower-case letter has no entry either, so it ends the program here.
    std::fprintf(stderr, "blockCells: no %s block letter '%c'\n",
                 size == BlockSize::tall ? "tall" : "small", letter);
    std::exit(1);
}

}  // namespace

std::vector<BlockCell> blockCells(const char *text, BlockSize size) {
    // These must match the strings in the table, because they bound the indexing below.
    const int rows = size == BlockSize::tall ? 7 : 5, columns = size == BlockSize::tall ? 5 : 4;
    std::vector<BlockCell> cells;
    // A small letter advances 5 columns: the K of "BANK" starts at 15 and ends at 18, making the
    // text 19 cells wide.
    for (int letter = 0; text[letter]; ++letter) {
        const BlockLetter &g = find(text[letter], size);
        // Rows are stored top first but cells count upwards, so a tall letter's row 0 becomes 6.
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < columns; ++col)
                if (g.rows[size_t(row)][col] == '#')
                    cells.push_back({letter * (columns + 1) + col, rows - 1 - row});
    }
    return cells;
}
