// SPDX-License-Identifier: MIT
// frames.h -- the frame figures: each scene's game frame against a bare one, interleaved
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FrameRow {
    std::vector<double> game, empty, gameCpu, emptyCpu;
    uint64_t gameHeap = 0, emptyHeap = 0;
    size_t gameFrames = 0, emptyFrames = 0;
};

// onlyScene, when not empty, names the one scene to measure (for a profile of it alone).
void measureFrames(int rounds, int framesPerRound, const std::string &onlyScene,
                   std::vector<FrameRow> &rows);
void printFrameTable(const std::vector<FrameRow> &rows);
