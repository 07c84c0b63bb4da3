// SPDX-License-Identifier: MIT
// frames.cpp -- the frame figures: each scene's game frame against a bare one, interleaved
#include "frames.h"

#include <iterator>

#include "frame.h"
#include "heapcount.h"
#include "states.h"
#include "stats.h"
#include "wrapped.h"

// Times game frames and bare frames in alternation and prints them as one table. Each scene's
// samples gather in a FrameRow at that scene's index in frameStates, and printFrameTable relies on
// the same index to name the row. Rounds form the outer loop, so a scene's samples are spread over
// the whole run and a slow spell does not fall on one scene alone. A scene left out by onlyScene
// keeps an empty row, which the table skips.
void measureFrames(int rounds, int framesPerRound, const std::string &onlyScene,
                   std::vector<FrameRow> &rows) {
    const size_t count = std::size(frameStates);
    rows.assign(count, FrameRow{});
    for (int r = 0; r < rounds; ++r) {
        for (size_t k = 0; k < count; ++k) {
            if (!onlyScene.empty() && onlyScene != frameStates[k].name) continue;
            FrameRow &row = rows[k];
            // Entered afresh each round, since the scenes measured in between have changed the
            // game's state.
            enterState(frameStates[k]);
            // The first frames of a state build its shaders and take the story's steps.
            for (int w = 0; w < 3; ++w) {
                drawGLScene();
                emptyFrame();
            }
            for (int f = 0; f < framesPerRound; ++f) {
                // Alternate which goes first, so neither always follows the other.
                for (int half = 0; half < 2; ++half) {
                    // On even f the game goes first and on odd f second: f = 1, half = 0 compares
                    // true with false and draws the empty frame.
                    bool game = (half == 0) == (f % 2 == 0);
                    uint64_t h0 = heapCalls.load();
                    double c0 = processorTime();
                    // The wall clock is read last before the frame and first after it, so reading
                    // the processor clock adds nothing to the wall time.
                    double t0 = now();
                    if (game)
                        drawGLScene();
                    else
                        emptyFrame();
                    double t1 = now();
                    double c1 = processorTime();
                    // Read before the push_back calls below, because a growing vector allocates
                    // through the counted malloc and would be charged to the frame.
                    uint64_t h1 = heapCalls.load();
                    (game ? row.gameCpu : row.emptyCpu).push_back(c1 - c0);
                    if (game) {
                        row.game.push_back(t1 - t0);
                        row.gameHeap += h1 - h0;
                        ++row.gameFrames;
                    } else {
                        row.empty.push_back(t1 - t0);
                        row.emptyHeap += h1 - h0;
                        ++row.emptyFrames;
                    }
                }
            }
        }
    }
}

void printFrameTable(const std::vector<FrameRow> &rows) {
    fprintf(report,
            "\nFrame cost at %dx%d, ms (game frame: drawGLScene with the hero standing, as the "
            "game draws it: a frame that changes nothing is neither drawn again nor swapped, see "
            "the redraw table for frames drawn whole; empty: clear + swap, same window, "
            "interleaved)\n",
            windowWidth, windowHeight);
    fprintf(report, "%-7s | %-40s | %-40s | %5s | %s\n", "scene",
            "game: median      p95  min-max          n", "empty: median     p95  min-max      n",
            "ratio", "heap calls/frame game (empty)");
    fprintf(report, "%-7s | %-40s | %-40s | %5s\n", "", "processor time, all threads: game",
            "empty", "ratio");
    // Each scene takes two lines, wall time first and processor time under it, with medians
    // divided for the ratio.
    for (size_t k = 0; k < rows.size(); ++k) {
        const FrameRow &row = rows[k];
        if (row.game.empty()) continue;
        Stats g = stats(row.game), e = stats(row.empty);
        fprintf(report, "%-7s | %s | %s | %5.2f | %.1f (%.1f)\n", frameStates[k].name,
                cell(g, 1e3, "%.2f").c_str(), cell(e, 1e3, "%.2f").c_str(),
                e.median > 0 ? g.median / e.median : 0.0,
                row.gameFrames ? double(row.gameHeap) / double(row.gameFrames) : 0.0,
                row.emptyFrames ? double(row.emptyHeap) / double(row.emptyFrames) : 0.0);
        // Processor time is summed over threads, so it can exceed the wall time above it: four
        // threads busy for 2 ms make 8 ms.
        Stats gc = stats(row.gameCpu), ec = stats(row.emptyCpu);
        fprintf(report, "%-7s | %s | %s | %5.2f\n", "  cpu", cell(gc, 1e3, "%.2f").c_str(),
                cell(ec, 1e3, "%.2f").c_str(), ec.median > 0 ? gc.median / ec.median : 0.0);
    }
}
